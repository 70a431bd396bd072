#pragma once

#include <cstdint>

// The editor's temporary save folders lie beside the world they save, named by this prefix and a
// unique tail (mainwindow/SaveFolder). The viewer looks for them too, to tell of one that nothing
// takes back, as the editor does.
inline constexpr char kEditorSaveFolderPrefix[] = ".orvane-save-";

// The message (its string id, %1 the folder) that tells of a save folder the engine's recovery or
// sweep left as it was, by the kind QOR_engine_get_left_save_folder gives it; 0 for no kind. The
// editor and the viewer tell them alike.
int32_t LeftSaveFolderText(int32_t kind);
