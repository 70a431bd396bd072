#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The selection window: a modal list of the world's groups, cameras and lights, named as the
// scene trees show them (hidden ones left out), and one of three actions on the items chosen:
// 0 a viewport looks through the chosen camera, 1 the chosen objects become the selection,
// 2 the chosen groups are attached to the selected group. Each item carries its entity's kind
// and handle, so two entities of one name stay apart.
//
// The caller sets the selection type (and, for action 0, MenuIndex) and then shows the window.
// Opening it with a sub group selected makes the sub group's top-level ancestor the selection.
class formSelectionWindow : public QDialog {
    Q_OBJECT
public:
    // The kinds to list (groups, cameras, lights), whether the user may change them, the action
    // and the list mode (0 one item, 2 several), for the next window; Booleans as the caller's
    // flags (non-zero is true).
    static void SetSelectionType(int32_t groups, int32_t cameras, int32_t lights, int32_t locked,
                                 int32_t action, int32_t listMode);
    // The viewport (0 to 3) whose view the camera action changes.
    static int32_t MenuIndex;
    // Builds the window with the selection type set last and shows it modally.
    static void ShowModal(QWidget* owner);

    explicit formSelectionWindow(QWidget* owner = nullptr);

    // The list in use: index 0 for one item, 1 for several.
    QListWidget* CurrList() const { return currList_; }
    QCheckBox* chkGroups() const { return chkGroups_; }
    QCheckBox* chkCams() const { return chkCams_; }
    QCheckBox* chkLights() const { return chkLights_; }

    // The window's buttons: every item chosen or none; the action and closing; closing alone.
    void cmdAll_Click();
    void cmdNone_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // A kind's check box changed: the list is filled afresh, its choices lost.
    void List_RePopulate();

    // The list's item of the entity of that kind and handle; null when it is not listed.
    QListWidgetItem* ItemOf(int32_t kind, int32_t handle) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupAccordingToSelectionType();
    void PopulateWith(int32_t kind);
    void SetListItemsWRTcurrObjSelection();
    void ExecuteSelctedAction();
    void SetWinViewNewCam();
    void SelectMultiple();
    void AttachSelectionToGrp();
    // The chosen items' handles of one kind, in list order.
    std::vector<int32_t> Chosen(int32_t kind) const;
    // Runs the action once and closes the window; failures are reported.
    void ActAndClose(const char* event);

    QListWidget* lists_[2] = {};
    QListWidget* currList_ = nullptr;
    QGroupBox* frmSelectionType_ = nullptr;
    QCheckBox* chkGroups_ = nullptr;
    QCheckBox* chkCams_ = nullptr;
    QCheckBox* chkLights_ = nullptr;
    QPushButton* cmdAll_ = nullptr;
    QPushButton* cmdNone_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    int32_t currAction_ = 0;
    bool acted_ = false;
};

// The selection-list command: the window lists groups, cameras and lights for selecting several
// of them; the selection dispatcher runs once it has closed.
void ShowSelectionWindow();
