#pragma once

#include <cstdint>

// Detach: asks for a name and moves the selected polygons of the selected group into a new top
// group of that name (not made unique), undoably (action code 42). The new group becomes the
// selection. No polygon selected: says so and changes nothing; a blank answer or Cancel changes
// nothing. A failure part-way puts the polygons back and deletes the new group before it passes
// on, so nothing is left that no undo entry owns.
void DetachSelPols();
