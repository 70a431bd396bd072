#pragma once

#include <QString>
#include <cstdint>

// The viewer's texts, from the editor's string table in the interface language the editor's
// preferences hold: the language component of the program folder answers for a language other
// than the built-in one, and the built-in table for any text it has not.
inline constexpr int32_t kStrViewerTitle = 914;          // the window's title, before the world file's name
inline constexpr int32_t kStrViewerNoWorld = 915;        // started without a world file
inline constexpr int32_t kStrViewerWorldNotOpened = 916; // the engine refused the world; why follows

QString ViewerString(int32_t id);

// The editor's program folder: the viewer lies in its "Viewer Mode" folder.
QString ViewerProgramFolder();
