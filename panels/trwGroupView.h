#pragma once

#include "panels/KeyedTree.h"

#include <cstdint>

// The group tree of the workspace's Groups tab: one node per group of the world below the root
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

    // Removes every node.
    void Reset();
    // Rebuilds the tree from the engine after a world was opened, made or added. The engine's
    // group list is read once, so the fill takes time in proportion to the number of groups.
    // The tree takes no input meanwhile.
    void Populate();
    // Adds the nodes of every group below father, for a command that has just added father's
    // node (or, for an unnamed father, none) with the text fatherName: each direct sub group
    // below father's node, or at the top level when fatherName is empty, then the same for each
    // of them with its own name; a disabled group's node shows it hidden. Father's node missing
    // (while fatherName is not empty) or a sub group's node existing already raises the tree's
    // failure; the nodes made before stay.
    void PopulateRecursive(int32_t father, const QString& fatherName);

    // The tree's events (public for the commands and tests that raise them).
    void AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) override;
    void NodeClick(QTreeWidgetItem* node) override;
    void MouseUp(int16_t button, const QPoint& globalPos) override;
    // Delete on the selected group's node deletes that group, as the tree's menu item does.
    void KeyDown(int32_t keyCode) override;
    void KeyUp(int32_t keyCode) override;

private:
    // The walk of PopulateRecursive; top-level nodes go to the top level directly or, in a fill,
    // only once the whole tree is built.
    void AddSubGroups(int32_t father, const QString& fatherName, bool allTopLevel);
};

// The group tree's fill operations, on the workspace panel's tree; nothing while there is none.
void trwGroupView_Reset();
void trwGroupView_Populate();
void trwGroupView_PopulateRecursive(int32_t father, const QString& fatherName);
