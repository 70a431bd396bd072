/*
 * Shows the world's cameras, tracks and backgrounds as a tree with one folder for each kind, and
 * turns clicks into selections. A node's kind is read from its parent folder's key and its entity
 * from its own key. NodeClick selects the entity, runs what its kind needs, records the undo entry
 * and lets the rest follow; collapsing a node and opening the menu pass through it as well.
 * CamTreeMouseButton, set by MouseDown, decides whether such a call counts as a click. The free
 * functions at the end reach the scene's nodes or the registered tree and cope with either being
 * absent.
 */
#include "panels/trwCamTrackBK.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "panels/WorkspacePanel.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"
#include "selection/SelectionDispatcher.h"
#include "undo/ActionRenameEntity.h"
#include "undo/SelectionUndo.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportCameraHelpers.h"
#include "viewport/ViewportServices.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <functional>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kCameraFolder = QStringLiteral("CAMERA");
const QString kTrackFolder = QStringLiteral("TRACK");
const QString kBackgroundFolder = QStringLiteral("BACKGROUND");
const QString kFolderPicture = QStringLiteral("Folder");
trwCamTrackBK* gInstance = nullptr;

} // namespace

trwCamTrackBK::trwCamTrackBK(QWidget* parent) : KeyedTree(QStringLiteral("trwCamTrackBK"), parent) {
    MirrorSceneTree(NodeTree::Cameras);
    // The first tree built becomes the one Instance returns; later ones leave it in place.
    if (!gInstance)
        gInstance = this;
}

trwCamTrackBK::~trwCamTrackBK() {
    // Only the registered tree clears the pointer, so destroying another one does not cut Instance
    // off from it.
    if (gInstance == this)
        gInstance = nullptr;
}

trwCamTrackBK* trwCamTrackBK::Instance() {
    return gInstance;
}

bool trwCamTrackBK::IsFolderKey(const QString& key) {
    return key == kCameraFolder || key == kTrackFolder || key == kBackgroundFolder;
}

// Collects the handles whose save flag is not 1 into one list, all tracks before all backgrounds,
// each in the engine's order.
std::vector<int32_t> trwCamTrackBK::TracksAndBackgroundsOutOfWorld() {
    std::vector<int32_t> out;
    for (int32_t t = QOR_track_get_first_track(); t != 0; t = QOR_track_get_next(t))
        if (QOR_track_get_save_flag(t) != 1)
            out.push_back(t);
    for (int32_t b = QOR_background_get_first_background(); b != 0; b = QOR_background_get_next(b))
        if (QOR_background_get_save_flag(b) != 1)
            out.push_back(b);
    return out;
}

void trwCamTrackBK::AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) {
    // An empty text cancels the edit, so the node keeps its old label.
    if (newString.isEmpty()) {
        cancel = true;
        return;
    }
    const QString key = KeyOf(node);
    // A folder keeps its key word, whatever the interface language calls it.
    if (IsFolderKey(key)) {
        SetNodeText(node, key);
        newString = key;
        return;
    }
    const QString folder = KeyOf(node->parent());
    const int32_t kind = folder == kCameraFolder       ? EntityCamera
                         : folder == kTrackFolder      ? EntityTrack
                         : folder == kBackgroundFolder ? EntityBackground
                                                       : EntityNone;
    // A node under none of the three folders stands for no entity that could be renamed here; its
    // text is left as typed.
    if (kind == EntityNone)
        return;
    // newString is handed back to the caller, so the label ends up with the same trimmed text the
    // entity is given.
    newString = TrimBlanks(newString);
    RenameNodeEntity(node, kind, newString);
}

void trwCamTrackBK::NodeClick(QTreeWidgetItem* node) {
    // Tree events also come from other causes than a left press; when the last button was not 1,
    // the selection stays untouched.
    if (CamTreeMouseButton != 1)
        return;
    const QString key = KeyOf(node);
    if (IsFolderKey(key)) {
        ResetCamWorkSpaceFrame();
        HideWorkSpCamScorllBar();
        Selection::Hold hold(Sel());
        // A folder stands for no entity: the kind becomes EntityNone while the entity number is
        // passed on unchanged.
        Sel().Select(EntityNone, Sel().SelectedEntity());
        UpdateCameras();
        hold.Follow();
        return;
    }
    const QString folder = KeyOf(node->parent());
    // The node's key names the entity; its text may be a name that others bear too.
    const int32_t handle = TreeNodeHandle(key);
    // What the entity's kind asks for runs once it is selected, the undo entry recorded, before
    // the rest follows the selection.
    std::function<void()> entered;
    int32_t kind = EntityNone;
    if (folder == kCameraFolder) {
        // Clicking the selected camera again does nothing, so it neither moves the focused view
        // nor records an undo entry.
        if (Sel().SelectedEntityType() == EntityCamera && Sel().SelectedEntity() == handle)
            return;
        kind = EntityCamera;
        entered = [handle, text = node->text(0)] {
            // Read once, so the camera is copied to the same view whose caption and tooltip are
            // set below.
            const int16_t focused = static_cast<int16_t>(PicBoxFocused);
            CopyCameraToViewport(handle, focused);
            if (ViewportArea* area = CurrentViewportArea()) {
                area->lblPicView(focused)->setText(gStr[17]);
                area->lblPicView(focused)->setToolTip(text);
            }
            UpdateCameras();
        };
    } else if (folder == kBackgroundFolder) {
        // The frame is brought up before the test for a repeated click, so clicking the selected
        // background shows its frame again even though nothing else happens. Tracks work the same
        // way.
        SetCamWorkspaceFrame(frmBackground);
        HideWorkSpCamScorllBar();
        if (Sel().SelectedEntityType() == EntityBackground && Sel().SelectedEntity() == handle)
            return;
        kind = EntityBackground;
        entered = [handle] {
            {
                // The flag is true just while the frame is being filled, and the inner block
                // restores its old value before the background is put to use, also if filling
                // fails.
                const QScopedValueRollback<bool> filling(FillingBackGndFrame, true);
                SetBackGndFrame();
            }
            QOR_background_use(handle);
            UpdateCameras();
        };
    } else if (folder == kTrackFolder) {
        SetCamWorkspaceFrame(frmTrack);
        HideWorkSpCamScorllBar();
        if (Sel().SelectedEntityType() == EntityTrack && Sel().SelectedEntity() == handle)
            return;
        kind = EntityTrack;
        entered = [handle] {
            // Another track's points are not selected.
            Sel().SetSelectedTrackPoints({});
            Sel().WorldMoved(Selection::Moved::Track);
            UpdateCameras();
        };
    } else {
        return;
    }
    Selection::Hold hold(Sel());
    Sel().Select(kind, handle);
    // Runs after Select, so the kind's step already finds the new selection. The undo entry comes
    // next and is left out if the selection did not change; by then a newly selected track has had
    // its points cleared.
    entered();
    if (!IsSelectionUnchanged())
        PushSelectionChange();
    hold.Follow();
}

void trwCamTrackBK::Collapse(QTreeWidgetItem* node) {
    // Collapsing counts as a click on the node, provided the last button pressed was the left one.
    // Expand only changes the picture.
    NodeClick(node);
    if (IsFolderKey(KeyOf(node)))
        SetNodeImage(node, kFolderPicture);
}

void trwCamTrackBK::Expand(QTreeWidgetItem* node) {
    if (IsFolderKey(KeyOf(node)))
        SetNodeImage(node, QStringLiteral("FolderOpen"));
}

void trwCamTrackBK::MouseDown(int16_t button) {
    CamTreeMouseButton = button;
}

void trwCamTrackBK::SelectForMenu(QTreeWidgetItem* node) {
    // The node the menu acts on is selected as a left click selects it; the right press stays
    // the last one, so a later collapse does not count as a click.
    const QScopedValueRollback<int16_t> left(CamTreeMouseButton, int16_t{1});
    NodeClick(node);
}

void trwCamTrackBK::MouseUp(int16_t button, const QPoint& globalPos) {
    // The menu opens on releasing the right button, number 2; other buttons do nothing here.
    if (button != 2)
        return;
    PopUpMenu("mnuCamTrkBkMenu", globalPos);
}

void trwCamTrackBK::KeyDown(int32_t keyCode) {
    if (keyCode == vkF2)
        StartLabelEdit();
}

void trwCamTrackBK_Reset() {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->ResetCameras();
}

void trwCamTrackBK_Populate(const std::vector<int32_t>& outOfWorld) {
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->PopulateCameras(outOfWorld);
}

// Gives 0 while there are no scene nodes, so callers need no check of their own.
int32_t trwCamTrackBK_CameraCount() {
    const SceneTreeNodes* nodes = GetSceneTreeNodes();
    return nodes ? nodes->CameraCount() : 0;
}

// Without a registered tree the key is empty, the same type of answer as from a tree.
QString trwCamTrackBK_SelectedKey() {
    const trwCamTrackBK* tree = trwCamTrackBK::Instance();
    return tree ? tree->SelectedKey() : QString();
}
