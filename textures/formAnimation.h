#pragma once

#include "app/ToolDialog.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <set>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UpDownCounter;

// The 2D animation editor: a modal window that builds a new animation (mode 0) or rewrites the
// animation `Anim` (mode 1) frame by frame. Its tree holds the five view directions, in the
// engine's direction order, each with its frames in position order; a frame node's key is "Map"
// and its bitmap's handle, its record (FrameTag) the bitmap reference, time and transparent
// colour. Nothing reaches the engine before OK, apart from loading the bitmaps that are
// inserted or shown; Cancel and closing unload the ones this opening loaded.
class formAnimation : public ToolDialog {
    Q_OBJECT
public:
    static constexpr int kDirections = 5;

    explicit formAnimation(QWidget* owner = nullptr);
    ~formAnimation() override;

    // Opens the editor modally: mode 0 for a new animation, 1 for the animation `anim`.
    static void ShowModal(QWidget* owner, int32_t mode, int32_t anim = 0);
    // Replaces the modal run by a function that gets the loaded window (tests); an empty
    // function brings the modal run back.
    static void SetModalRunner(std::function<void(formAnimation&)> runner);

    int32_t CurrMode = 0;
    int32_t Anim = 0;

    // Fills the window for CurrMode and Anim, as the window's load does.
    void Form_Load();

    // The name proposed for a new animation: "Animation" and the first number, from 01 on,
    // whose name no animation has.
    static QString GetNewAnimName();

    // Frame list editing.
    void cmdInsert_Click();
    // Adds one bitmap file as a frame after the selected frame or at the end of the selected
    // direction; false when it was not added (cannot be loaded, already a frame).
    bool InsertMap(const QString& path);
    void cmdRemove_Click();
    // A mouse press on the node (none for empty space), and a drop on the node.
    void trwAnim_MouseDown(QTreeWidgetItem* hit);
    void trwAnim_DragDrop(QTreeWidgetItem* target);

    // Frame display and properties.
    void trwAnim_NodeClick(QTreeWidgetItem* node);
    void txtFrmTime_Change();
    void txtFrmTime_LostFocus();
    void updwnFrmTime_Change();
    void chkTransparent_Click();
    void cmdColor_Click();
    void cmdApplyFrmTimeAll_Click();
    void cmdApplyTransClrToAll_Click();

    // Builds the animation and closes the window; false (the window stays) when it refused.
    bool cmdOk_Click();
    void cmdCancel_Click();

    // The direction root of a number 1 to 5, and the record and key of a node.
    QTreeWidgetItem* Root(int direction) const;
    static QString TagOf(const QTreeWidgetItem* node);
    static QString KeyOf(const QTreeWidgetItem* node);
    static bool IsRoot(const QTreeWidgetItem* node);
    QTreeWidgetItem* CurrNode() const { return currNode_; }
    QTreeWidgetItem* DragNode() const { return dragNode_; }
    // The colour the colour button shows (the button face when none).
    int32_t ButtonColour() const { return buttonColour_; }

    QLineEdit* txtAnimName = nullptr;
    QTreeWidget* trwAnim = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdRemove = nullptr;
    QFrame* frmImgOwner = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblDim = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFrmTime = nullptr;
    UpDownCounter* updwnFrmTime = nullptr;
    QPushButton* cmdApplyFrmTimeAll = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkTransparent = nullptr;
    QPushButton* cmdColor = nullptr;
    QPushButton* cmdApplyTransClrToAll = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload(int result) override;

private:
    void Build();
    void LoadAnimData();
    QTreeWidgetItem* AddFrame(QTreeWidgetItem* root, int index, const QString& key, const QString& text,
                              const QString& tag);
    QTreeWidgetItem* FindKey(const QString& key) const;
    void SetHighlight(QTreeWidgetItem* node, bool on) const;
    void MoveHighlight(QTreeWidgetItem* node);
    // The preview and the property groups show the node: a frame's picture, time and transparent
    // colour; nothing, disabled, for a direction or no node.
    void ShowNode(QTreeWidgetItem* node);
    void TrnsFrmEnable(bool on);
    void TimeFrmEnable(bool on);
    void ShowColour(int32_t colour);
    void SetSelectedTag(const QString& tag);
    QString SelectedTag() const;
    void ForEachFrame(const std::function<void(QTreeWidgetItem&)>& visit) const;
    // Leaves the world the bitmaps it held when the window opened and those an animation or a
    // background of the world uses now: the others this opening loaded are unloaded, and those
    // an Undo had taken out go out again.
    void UnloadUnusedBitmapsOfThisOpening();

    QTreeWidgetItem* currNode_ = nullptr;
    QTreeWidgetItem* dragNode_ = nullptr;
    QTreeWidgetItem* dropNode_ = nullptr;
    int32_t buttonColour_ = 0;
    // The bitmaps in the world at the opening, and those loaded but out of it (an undone load).
    std::set<int32_t> bitmapsBefore_;
    std::set<int32_t> loadedOutOfWorld_;
    bool built_ = false;
};
