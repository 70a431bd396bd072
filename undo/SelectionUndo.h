#pragma once

// Stand-in for recording a viewport object selection: an entry of action code 1 holding the
// previous and the current selection, pushed on the undo stack.
void PushObjectSelectionEntry();
