#pragma once

#include <cstdint>

class SelectionHost;

// The selection-change dispatcher: every change of the selected entity ends here, through the
// scene hub's SelectionSet that the selection tells once it applied the change (the part
// selection emptied, the box and the members' centre worked out); it follows the selection from
// the one the selection says it left (LeftEntityType, SelectionNamesAnother). It brings the rest in line
// through the hub's notices (tree marks moved, entity panel swapped and
// filled, plug-ins told) and then, also for an unchanged selection, the entity frames, the Group menu and the
// status bar. It repaints nothing for the caller and records nothing for undo, except that a camera panel
// shown anew repaints all viewports and a group selected with Ctrl and Shift held aims and repaints the
// focused viewport.
void ThingsToDoOnSelectedEntityChange();

// After the document set the selected entity: all viewports are repainted, and an ActionSelect
// entry is pushed unless the selection is unchanged.
void RecordSelectionChange();

// The host the selection reports to; null while no main window is loaded. Registering a host
// also makes the dispatcher follow the scene hub's SelectionSet.
void SetSelectionHost(SelectionHost* host);
SelectionHost* GetSelectionHost();
// The host; an internal error when there is none.
SelectionHost& RequireSelectionHost();
