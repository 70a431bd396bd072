#pragma once

// Which items of the Group menu the selection offers, and whether the menu is enabled. Items
// that do not apply are hidden, not disabled.
struct GroupMenuState {
    bool enabled = false;
    bool group = false;
    bool ungroup = false;
    bool attach = false;
    bool detach = false;
    bool ungroupAll = false;
    bool del = true;
    bool properties = false;
};

// The state for the current selection: a multiple selection of two or more groups offers Group;
// one group offers Delete and Properties, Ungroup, Ungroup All and Attach when it holds groups,
// and Detach when its father is not the root group; anything else disables the menu.
GroupMenuState GroupMenuStateForSelection();
