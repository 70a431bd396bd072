#pragma once

#include "app/Notifier.h"
#include "textures/AnimationEditorPanel.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The textures panel on the workspace tabs' fourth page: the tree trwTextures of the engine's
// bitmaps ("MAP") and 2D animations ("ANIMATION"), the preview of the selected entry (a bitmap
// with its size, an animation played view by view on the timer tmrAnimPreview), and the
// commands on the selected entry: New, and applying it to the selected group or polygons.
//
// A bitmap's node has the key "Map" and its handle, an animation's "Animation" and its handle;
// every command finds its bitmap or animation through the selected node's key.
class TexturesPanel : public QObject, public AnimationEditorPanel {
public:
    static constexpr int kTab = 3;

    // Builds the panel on its page of tabWorkspace; it lives as long as the tabs. images gives the
    // tree's pictures by key ("Folder", "FolderOpen", "Texture").
    static TexturesPanel* PlaceIn(QTabWidget& tabWorkspace, std::function<QIcon(const QString&)> images);
    static TexturesPanel* Instance();
    ~TexturesPanel() override;

    QTreeWidget* trwTextures = nullptr;
    QFrame* frmTexturePreview = nullptr;
    QLabel* imgTexture = nullptr;
    QLabel* lblTextureDim = nullptr;
    QPushButton* cmdTextureApplyToSel[2] = {};
    QPushButton* cmdTextureUpdate = nullptr;
    QTimer* tmrAnimPreview = nullptr;

    // Rebuilds the tree from the engine; bitmapsFolder is the world's folder of pictures, kept for
    // the next rebuild. Each picture is named by the file it was read from (BitmapFile), never by
    // a file looked up under its name.
    void trwTextures_Populate(const QString& bitmapsFolder);
    // Shows the selected node: a folder clears the preview, a bitmap is shown with its size, an
    // animation starts playing; the buttons follow the node.
    void trwTextures_NodeClick();
    // One step of the animation preview.
    void tmrAnimPreview_Timer();
    // The world goes: the preview stops and its picture is cleared.
    void StopPreview();

    // The selected node's key, "" when none.
    QString SelectedKey() const;
    // Selects the node of key (when there is one) and shows it, as a click would.
    void ClickNode(const QString& key);

    // Which entries of the pop-up menu apply to the selected node; none when no node is selected.
    struct MenuStates {
        bool New = false;
        bool Edit = false;
        bool Update = false;
        bool Delete = false;
    };
    MenuStates MenuStatesOfSelection() const;
    // Called with the pointer's screen position when the right button is released over the tree.
    std::function<void(const QPoint&)> OnMenuRequested;

    // New on the selected folder: a bitmap file chosen and loaded on "MAP", the animation editor
    // on "ANIMATION".
    void mnuTextureNew_Click();
    // Loads the bitmap file unless it is loaded already, lists it when it has no node, and selects
    // and shows its node. A file the engine cannot load is named in a message.
    void AddTexture(const QString& file);
    // Edit on the selected animation: the animation editor opens on it, the preview paused
    // meanwhile.
    void mnuTextureEdit_Click();
    // The animation editor built the animation: a new one gets its node, selected and shown;
    // an edited one's node takes the name.
    void AnimationBuilt(int32_t animation, const QString& name, bool added) override;
    // A bitmap's name as the user knows it: its file's name without the extension, or the name a
    // save that wrote it under a free file name kept for it.
    QString BitmapText(int32_t bitmap) const override;
    // Gives the selected bitmap or animation to the selected group(s) (index 0) or to the
    // selected polygons (index 1), as one undo entry.
    void cmdTextureApplyToSel_Click(int index);

    // Delete on the selected node: a bitmap after the warning, with the backgrounds that show it;
    // an animation at once, its polygons falling back to a colour. Neither can be undone; both
    // mark the world changed.
    void mnuTextureDelete_Click();
    // Update on the selected bitmap: its file read again in place, under the same handle, with
    // its transparent colour; a file that cannot be found or read changes nothing.
    void mnuTextureUpdate_Click();
    // The Update button: Update when a bitmap or animation node (not a folder) is selected.
    void cmdTextureUpdate_Click();

    // The preview's state: the animation, its frame and view, and its counts.
    int32_t AnimPreviewHandle = 0;
    int32_t AnimPreviewFrame = 0;
    int32_t AnimPreviewView = 1;
    int32_t AnimPreviewNumOfFrames = 0;
    int32_t AnimPreviewNumOfViews = 0;

private:
    TexturesPanel(QTabWidget& tabs, std::function<QIcon(const QString&)> images);
    void Build(QWidget& page);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             const QString& image);
    QTreeWidgetItem* FindNode(const QString& key) const;
    void RemoveNode(const QString& key);
    // Gives every node its text, so that no two read the same: a bitmap's name, with its file's
    // name or path beside it where names clash; an animation's, numbered where names clash.
    void NameNodes();
    void NameAnimationNodes();
    // The bitmap and every other the engine holds of the same picture file (with other
    // transparent colours), the bitmap first.
    static std::vector<int32_t> BitmapsOfFile(int32_t bitmap);
    // Whether bitmap stands better than `than` for their picture file in the list.
    static bool StandsBetterForItsFile(int32_t bitmap, int32_t than);
    void SetImage(QTreeWidgetItem* node, const QString& image) const;
    void PreviewAnimation(int32_t animation);
    void ShowBitmap(int32_t bitmap);
    // The preview and the size label under it go blank together.
    void ClearPreview();
    // The one rule for the buttons, from the selected node: the apply buttons act on a bitmap or
    // an animation, Update on a bitmap; with a folder or no node selected all three are off. Run
    // wherever the selected node changes, the tree's refills included.
    void EnableButtonsOfNode();
    void SelectAndShow(QTreeWidgetItem* node);
    void DeleteBKGusingMap(int32_t bitmap);
    void RemoveAnimFrmAllPolsUsingIt(int32_t animation);

    QTabWidget& tabs_;
    std::function<QIcon(const QString&)> images_;
    QString bitmapsFolder_;
    // Lists the textures again when an undo or redo takes some out of the world or brings them
    // back.
    Connection texturesChanged_;
    Connection languageChanged_;
};
