#pragma once

#include "panels/KeyedTree.h"

#include <cstdint>
#include <vector>

// The tree of the workspace's camera tab, showing the document's camera tree
// (scene/SceneTreeNodes): the scene's cameras, tracks and backgrounds below the
// folders "CAMERA", "TRACK" and "BACKGROUND" (keys "Camera", "Track", "Background" and the
// handle; pictures "Cam", or "Cam Invisible" while the camera is hidden, "Track",
// "Background"). The fill (PopulateCameras) builds the camera markers too: a camera that is not saved with
// the world keeps a hidden marker and gets no node.
//
// A click with the left button, or a right-button press, selects the node's entity: a camera also
// becomes the view of the focused viewport, a background the world's background, a track shows
// the track frame; a folder selects nothing. Confirming an edited label renames the entity,
// undoably (a folder keeps its key word); a right-button release opens the camera, track and
// background menu; F2 starts the label edit.
class trwCamTrackBK : public KeyedTree {
    Q_OBJECT
public:
    explicit trwCamTrackBK(QWidget* parent = nullptr);
    ~trwCamTrackBK() override;

    // The workspace panel's camera tree; null while there is none.
    static trwCamTrackBK* Instance();

    // The tracks and backgrounds out of the saved world now (save flag 0): deleted ones that an
    // undo record may still bring back or delete for good. Read before a world is added, so that
    // the fill after it leaves them out.
    static std::vector<int32_t> TracksAndBackgroundsOutOfWorld();

    // The button of the last mouse-down in this tree (1 left, 2 right, 4 middle), 0 before the
    // first; a click selects only after a left-button press.
    int16_t CamTreeMouseButton = 0;

    // The tree's events (public for the commands and tests that raise them).
    void AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) override;
    void NodeClick(QTreeWidgetItem* node) override;
    void Collapse(QTreeWidgetItem* node) override;
    void Expand(QTreeWidgetItem* node) override;
    void MouseDown(int16_t button) override;
    void SelectForMenu(QTreeWidgetItem* node) override;
    void MouseUp(int16_t button, const QPoint& globalPos) override;
    void KeyDown(int32_t keyCode) override;

    static bool IsFolderKey(const QString& key);
};

// The camera tree's fills and count (SceneTreeNodes' ResetCameras, PopulateCameras and
// CameraCount), on the current document's nodes; nothing (0) while there is none. The selected
// key is the workspace panel's tree's, "" while there is none.
void trwCamTrackBK_Reset();
void trwCamTrackBK_Populate(const std::vector<int32_t>& outOfWorld = {});
int32_t trwCamTrackBK_CameraCount();
// The key of the tree's selected node, "" when none is selected.
QString trwCamTrackBK_SelectedKey();
