#include "mainwindow/Form1EntityHost.h"

#include "entities/EntityDelete.h"
#include "entities/EntityDeletes.h"
#include "entities/Grouping.h"
#include "mainwindow/Form1.h"
#include "entities/EntityHost.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "selection/PointSelection.h"
#include "selection/SelectionDispatcher.h"
#include "selection/SelectionHost.h"
#include "selection/SubObjectDelete.h"
#include "textures/BitmapFileDialog.h"
#include "undo/EntityLifeCycle.h"
#include "viewport/ViewportServices.h"

namespace {

// The tree that holds a node of that key: folders and entities of the camera and light trees,
// every other key the group tree's.
KeyedTree* TreeOf(const QString& key) {
    if (key == QLatin1String("LIGHT") || TreeNodeKind(key) == EntityLight)
        return trwLight::Instance();
    if (trwCamTrackBK::IsFolderKey(key) || TreeNodeKind(key) == EntityCamera ||
        TreeNodeKind(key) == EntityTrack || TreeNodeKind(key) == EntityBackground)
        return trwCamTrackBK::Instance();
    return trwGroupView::Instance();
}

class Form1EntityHost : public EntityHost {
public:
    void ThingsToDoOnSelectedEntityChange() override { ::ThingsToDoOnSelectedEntityChange(); }
    void UpdateCameras() override { ::UpdateCameras(); }
    void UpdateStatusBar() override { RequireSelectionHost().UpdateStatusBar(); }

    void SelectTreeNode(const QString& key) override {
        KeyedTree* tree = TreeOf(key);
        if (!tree)
            return;
        if (key.isEmpty())
            tree->setCurrentItem(nullptr);
        else
            tree->setCurrentItem(tree->Node(key));
    }
    QString CamTreeSelectedKey() const override {
        const trwCamTrackBK* tree = trwCamTrackBK::Instance();
        return tree ? tree->SelectedKey() : QString();
    }
    QString CamTreeSelectedText() const override {
        const trwCamTrackBK* tree = trwCamTrackBK::Instance();
        return tree && tree->SelectedNode() ? tree->SelectedNode()->text(0) : QString();
    }
    QString CamTreeSelectedParentKey() const override {
        const trwCamTrackBK* tree = trwCamTrackBK::Instance();
        const QTreeWidgetItem* node = tree ? tree->SelectedNode() : nullptr;
        return node && node->parent() ? KeyedTree::KeyOf(node->parent()) : QString();
    }
    void CamTreeNodeClick(const QString& key) override {
        if (trwCamTrackBK* tree = trwCamTrackBK::Instance())
            tree->NodeClick(tree->Node(key));
    }
    void LightTreeNodeClick(const QString& key) override {
        if (trwLight* tree = trwLight::Instance())
            tree->NodeClick(tree->Node(key));
    }
    void SetTreeNodeImage(const QString& key, const QString& image) override {
        RequireSceneTreeNodes().SetNodeImage(key, image);
    }

    void ResetCamWorkSpaceFrame() override { ::ResetCamWorkSpaceFrame(); }
    void SetCamWorkspaceFrame(int32_t frame) override {
        ::SetCamWorkspaceFrame(static_cast<CamWorkspaceFrame>(frame));
    }
    void tabWorkspace_ResetGroupsTabToNewObj() override { ::tabWorkspace_ResetGroupsTabToNewObj(); }

    void cmdEditPtDelete_Click() override { ::cmdEditPtDelete_Click(); }
    void cmdDeletePol_Click() override { ::cmdDeletePol_Click(); }

    void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() override {
        ::treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected();
    }
    QString GetOpenedBitmapFile(bool several) override { return ::GetOpenedBitmapFile(window, several); }
    QWidget* MainWindow() override { return window; }

    QWidget* window = nullptr;
};

Form1EntityHost gHost;

} // namespace

void InstallForm1EntityHost(QWidget* mainWindow) {
    gHost.window = mainWindow;
    SetEntityHost(&gHost);
    SetEntityLifeCycle(&EntityDeletes());
}

void RemoveForm1EntityHost() {
    if (GetEntityHost() == &gHost) {
        SetEntityHost(nullptr);
        SetEntityLifeCycle(nullptr);
        gHost.window = nullptr;
    }
}

// The hierarchy records' host: grouping and the group deletes live with the entity commands.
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
