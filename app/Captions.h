#pragma once

class QWidget;

// Caption routines: each window's load sets its captions and tool tips from the string table.
void SetCaptions_formError(QWidget* form);
void SetCaptions_formSplash(QWidget* form);
