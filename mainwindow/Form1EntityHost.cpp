// The main window's side of the entity commands' and the hierarchy records' host interfaces:
// the tree highlight, the Edit Group tab and the bitmap dialog for the commands, and the
// grouping and group deletes, which live with the commands, for the records.
#include "entities/GroupFakeDelete.h"
#include "entities/Grouping.h"
#include "mainwindow/Form1.h"
#include "panels/WorkspacePanel.h"
#include "selection/SelectionDispatcher.h"
#include "textures/BitmapFileDialog.h"

void Form1::treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() {
    ::treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected();
}

void Form1::tabWorkspace_ResetGroupsTabToNewObj() {
    ::tabWorkspace_ResetGroupsTabToNewObj();
}

QString Form1::GetOpenedBitmapFile(bool several) {
    return ::GetOpenedBitmapFile(this, several);
}

void Form1::GroupSelectedUnderGrp(int32_t group, const QString& name) {
    ::GroupSelectedUnderGrp(group, name);
}

void Form1::SelectedGrpUngroup() {
    ::SelectedGrpUngroup();
}

void Form1::FakeDeleteGroup(int32_t group) {
    ::FakeDeleteGroup(group);
}

void Form1::UnDeleteGroup(int32_t group, int32_t father) {
    ::UnDeleteGroup(group, father);
}

void Form1::DeleteGroupPermanently(int32_t group) {
    ::DeleteGroupPermanently(group);
}
