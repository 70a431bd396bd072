#pragma once

#include <QString>

class QWidget;

// The open-file dialog for texture bitmaps (all supported files, bitmaps, JPEG images: the
// extensions the engine's load opens, "*.bmp;*.jpg;*.jpeg"): the chosen path, or "" when the
// dialog was cancelled. With several set, more than one
// file may be chosen; their paths come back one per line.
QString GetOpenedBitmapFile(QWidget* owner, bool several);
