#pragma once

#include <cstdint>

class WorkspacePanel;

// The group name box txtSelectedGrpName of the Edit Group tab. Enter renames the selected group
// in the group tree and in the engine (an empty text keeps the old name); Esc and leaving the box
// show the engine's name again. Its text shows in italics after a change made while the Groups
// tab is current, until the next Enter or Esc.
void txtSelectedGrpName_Change();
// keyAscii 13 (Enter) or 27 (Esc); other keys do nothing.
void txtSelectedGrpName_KeyPress(int32_t keyAscii);
void txtSelectedGrpName_LostFocus();
// An entity (handle) was renamed elsewhere (the group tree, Undo, Redo): while the box shows that
// group it shows the new name, so that Enter cannot put the old one back.
void txtSelectedGrpName_FollowRename(int32_t handle);

// Wires the box of panel to the procedures above.
void ConnectGroupNameBox(WorkspacePanel& panel);
