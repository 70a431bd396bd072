#pragma once

#include "panels/KeyedTree.h"

#include <cstdint>

// The group tree of the workspace's Groups tab, showing the document's group tree
// (scene/SceneTreeNodes): one node per group of the world below the root
// group (which has none), nested as the engine nests them, siblings in the engine's group order;
// key "Group" and the handle, text the group's name, picture "Group", or "Group Invisible" while
// the group is hidden (disabled). Polygon nodes ("Pol" and the handle, picture "Pol") hang below
// their group's node where a tool adds them.
//
// A left click on a group's node selects the group; confirming an edited label renames the group
// to a name no other group bears (a polygon to the name as typed), undoably; a right-button
// release opens the Group menu for the selected node's group; F2 starts the label edit.
class trwGroupView : public KeyedTree {
    Q_OBJECT
public:
    explicit trwGroupView(QWidget* parent = nullptr);
    ~trwGroupView() override;

    // The workspace panel's group tree; null while there is none.
    static trwGroupView* Instance();

    // The tree's events (public for the commands and tests that raise them).
    void AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) override;
    void NodeClick(QTreeWidgetItem* node) override;
    void MouseUp(int16_t button, const QPoint& globalPos) override;
    // Delete on the selected group's node deletes that group, as the tree's menu item does.
    void KeyDown(int32_t keyCode) override;
    void KeyUp(int32_t keyCode) override;
};

// The group tree's fill operations (SceneTreeNodes' ResetGroups and PopulateGroups), on the
// current document's nodes; nothing while there is none.
void trwGroupView_Reset();
void trwGroupView_Populate();
