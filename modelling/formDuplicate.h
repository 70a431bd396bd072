#pragma once

#include "app/ToolDialog.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class UpDownCounter;

// The duplicate dialog: makes 1 to 99 copies of the selected group, or of every group of a
// multiple selection, copy k standing k offsets away from its source group under the root group.
// The copies become the selection and one creation entry (code 20) takes them back. Each top copy
// bears its source's name with the next free number, so copies can be told apart by name.
//
// An offset box never keeps a non-numeric text: it puts back the last valid text of its axis at
// once. The up-downs beside the boxes are step signals adding +1 or -1 to the box's number.
// Cancel and Esc change nothing.
class formDuplicate : public ToolDialog {
    Q_OBJECT
public:
    explicit formDuplicate(QWidget* owner = nullptr);

    // Builds the dialog and shows it modally.
    static void ShowModal(QWidget* owner);

    void updwnCopies_Change();
    void txtOffset_Change(int index);
    void txtOffset_LostFocus(int index);
    void updwnOffset_Change(int index);
    void cmdOk_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // OK has made the copies by then; Cancel and Esc leave nothing to undo.
    void Form_Unload(int) override {}

private:
    void MakeCopies();
    int32_t DuplicateGroup(int32_t group, int32_t k);

    UpDownCounter* updwnCopies_;
    QLabel* lblCopies_;
    std::array<QLineEdit*, 3> txtOffset_{};
    std::array<UpDownCounter*, 3> updwnOffset_{};
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};
