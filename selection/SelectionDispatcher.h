#pragma once

#include <cstdint>
#include <functional>

// The selection-change dispatcher: every change of the selected entity ends here, once the
// caller has saved the old selection as the previous one and set the new one; the layers below
// reach it through the scene hub's SelectionSet. It brings the rest in line through the hub's
// notices (sub-object selections emptied, tree marks moved, entity panel swapped and filled,
// plug-ins told) and then, also for an unchanged selection, the entity frames, the Group menu and
// the status bar. It repaints nothing for the caller and records nothing for undo, except
// that a camera panel shown anew repaints all viewports and a group selected with Ctrl and Shift
// held aims and repaints the focused viewport.
void ThingsToDoOnSelectedEntityChange();

// The selection-change protocol, for every command that changes the selected entity: the
// current selection is saved as the previous one, setNewSelection sets the new one, the
// dispatcher runs, all viewports are repainted, and an ActionSelect entry is pushed unless the
// selection is unchanged.
void ChangeSelection(const std::function<void()>& setNewSelection);
// Its second half, for callers that saved the previous selection themselves.
void FinishSelectionChange();
