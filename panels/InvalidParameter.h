#pragma once

#include <QString>

class QWidget;

// The message for a value the property panels or the engine refused: "Invalid Parameter - "
// and the caption of what the value sets, without its access key or closing colon; information
// icon, OK. The caption is read from the label or frame that names the value, so the message
// follows the interface language.
void ReportInvalidParameter(const QWidget& captioned);
