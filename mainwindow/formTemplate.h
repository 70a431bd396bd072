#pragma once

#include <QDialog>

class Form1;
class QKeyEvent;
class QListWidget;
class QPushButton;

// The new-world template window: "New" keeps the empty world just made, any other entry opens
// that world file of the program's Templates folder as the current world. It acts through the
// main window's operations itself and returns nothing to its caller.
class formTemplate : public QDialog {
    Q_OBJECT
public:
    explicit formTemplate(Form1& owner);

    // Shows the window modally, owned by the main window, and returns once it has closed.
    static void ShowModal(Form1& owner);
    // The Templates folder of the program folder.
    static QString TemplatesFolder();

    QListWidget* List1() const { return list1_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void cmdOk_Click();
    void cmdCancel_Click();
    void List1_DblClick();

protected:
    // Form_KeyPress: Enter chooses the selected entry.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    // Lists "New" and then the folder's world files by name (the shipped templates by their
    // names in the interface language); never fails, and always ends with "New" selected.
    void FillTemplateList(const QString& folder);

    Form1& owner_;
    QListWidget* list1_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
