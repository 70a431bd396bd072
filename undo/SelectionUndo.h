#pragma once

#include <memory>

class ActionUndoRedo;

// Recording selection changes, for the commands that change a selection.
//
// The selected entity: change it through the document (the selection so far becoming the
// previous one), then PushSelectionChange: an entry of action code 1 whose old selection is the
// previous one and whose new selection is the current one. Polygons and points still selected
// when it runs are recorded with the old selection and come back with it.
void PushSelectionChange();

// The selected polygons (code 19), points (code 21) or track points (code 38): Begin... before
// the change makes an entry holding the current list as the old one; EndSelectionChange after
// the change records the then current list as the new one and pushes the entry.
std::shared_ptr<ActionUndoRedo> BeginPolsSelectionChange();
std::shared_ptr<ActionUndoRedo> BeginPtsSelectionChange();
std::shared_ptr<ActionUndoRedo> BeginTrkPtsSelectionChange();
void EndSelectionChange(std::shared_ptr<ActionUndoRedo> entry);
