#pragma once

#include <QDialog>

class Form1;
class QListWidget;
class QPushButton;
class QToolBar;

// Arranging the buttons of one main tool bar: the buttons in a list, moved up and down; OK puts
// the tool bar's buttons in that order and keeps it as the user's button layout, which the next
// start restores. Opened by a double click on the tool bar beside its buttons.
class frmToolbarButtons : public QDialog {
    Q_OBJECT
public:
    frmToolbarButtons(Form1& form, int toolbar);

    // A double click on tool bar `toolbar` of form, beside its buttons, opens the window modally.
    static void OpenOnDoubleClick(Form1& form, int toolbar);

    QListWidget* List() const { return list_; }
    QPushButton* cmdUp() const { return cmdUp_; }
    QPushButton* cmdDown() const { return cmdDown_; }
    QPushButton* cmdOk() const { return cmdOk_; }

private:
    void Move(int by);
    void ShowButtonStates();
    void cmdOk_Click();

    Form1& form_;
    int toolbar_;
    QListWidget* list_;
    QPushButton* cmdUp_;
    QPushButton* cmdDown_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};
