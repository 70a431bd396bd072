#pragma once

// Marks the world as changed since it was last saved without recording an undo entry: for edits
// that cannot be undone but still have to be saved, so that the caption shows the unsaved mark
// and closing or opening another world asks first.
void MarkWorldChanged();
