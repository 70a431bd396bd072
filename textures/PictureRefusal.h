#pragma once

#include <QString>

// Why the engine refused the picture its last bitmap load could not load, in the interface
// language: no such file, not a BMP or JPEG picture, unreadable (with the system's reason), too
// large, or cut short or damaged.
QString PictureRefusal();
