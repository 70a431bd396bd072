#pragma once

// The editor's temporary save folders lie beside the world they save, named by this prefix and a
// unique tail (mainwindow/SaveFolder). The viewer looks for them too, to tell of one that nothing
// takes back, as the editor does.
inline constexpr char kEditorSaveFolderPrefix[] = ".orvane-save-";
