#pragma once

#include <QString>

class QWidget;

// The open-file dialog for texture bitmaps (all supported files "*.bmp;*.jpg", bitmaps, JPEG
// images): the chosen path, or "" when the dialog was cancelled. With several set, more than one
// file may be chosen; their paths come back one per line.
QString GetOpenedBitmapFile(QWidget* owner, bool several);
