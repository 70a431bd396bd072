/*
 * Lets the user reorder the named buttons of one tool bar. An event filter on the bar opens the
 * modal window, whose constructor copies the bar's actions into a list. Up and Down rearrange that
 * list alone; the bar is left as it is until OK reads the action names back in list order and
 * hands them to SaveButtonLayout. Cancel just drops the list.
 */
#include "mainwindow/frmToolbarButtons.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ToolbarLayout.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmToolbarButtons");
constexpr int32_t kStrTitle = 726, kStrUp = 727, kStrDown = 728, kStrOk = 424, kStrCancel = 425;

// Opens the window on a double click on the tool bar itself: a double click on a button reaches
// the button, which takes it as two clicks.
class DoubleClickOpener : public QObject {
public:
    // The filter is a child of the bar, so Qt deletes it together with the bar it watches.
    DoubleClickOpener(Form1& form, int toolbar, QToolBar& bar)
        : QObject(&bar), form_(form), toolbar_(toolbar) {
        bar.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ReportFailuresOf(kForm, "Toolbar1_DblClick", [this] {
                frmToolbarButtons window(form_, toolbar_);
                window.exec();
            });
            // Returning true ends the double click here, so the bar does not handle it as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Form1& form_;
    int toolbar_;
};

} // namespace

frmToolbarButtons::frmToolbarButtons(Form1& form, int toolbar)
    : QDialog(&form), form_(form), toolbar_(toolbar) {
    setObjectName(kForm);
    setWindowTitle(GetLocaleString(kStrTitle));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstButtons"));
    if (const QToolBar* bar = form.Toolbar1(toolbar)) {
        for (const QAction* a : bar->actions()) {
            // An action without an object name has no key to save, so it stays out of the list and
            // of the saved order.
            if (a->objectName().isEmpty())
                continue;
            auto* item = new QListWidgetItem(a->icon(), a->text(), list_);
            item->setData(Qt::UserRole, a->objectName());
        }
    }
    cmdUp_ = new QPushButton(GetLocaleString(kStrUp), this);
    cmdUp_->setObjectName(QStringLiteral("cmdUp"));
    cmdDown_ = new QPushButton(GetLocaleString(kStrDown), this);
    cmdDown_->setObjectName(QStringLiteral("cmdDown"));
    cmdOk_ = new QPushButton(GetLocaleString(kStrOk), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setDefault(true);
    cmdCancel_ = new QPushButton(GetLocaleString(kStrCancel), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdUp_, cmdDown_})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cmdOk_, cmdCancel_})
        buttons->addWidget(b);
    auto* row = new QHBoxLayout(this);
    row->addWidget(list_, 1);
    row->addLayout(buttons);

    connect(cmdUp_, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(cmdDown_, &QPushButton::clicked, this, [this] { Move(1); });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowButtonStates(); });
    list_->setCurrentRow(0);
    // On an empty list setCurrentRow changes nothing and sends no signal, so the states are also
    // set directly.
    ShowButtonStates();
}

void frmToolbarButtons::OpenOnDoubleClick(Form1& form, int toolbar) {
    if (QToolBar* bar = form.Toolbar1(toolbar))
        new DoubleClickOpener(form, toolbar, *bar);
}

void frmToolbarButtons::Move(int by) {
    const int from = list_->currentRow();
    const int to = from + by;
    // No selection gives row -1; the first row cannot go up, nor the last one down.
    if (from < 0 || to < 0 || to >= list_->count())
        return;
    // takeItem hands over ownership of the row and insertItem takes it back. The target needs no
    // correction after the removal: moving row 1 of 3 down inserts at 2, the end of the two rows
    // left.
    list_->insertItem(to, list_->takeItem(from));
    // Taking the item moved the selection to another row; selecting it again lets repeated clicks
    // carry the same button on.
    list_->setCurrentRow(to);
}

void frmToolbarButtons::ShowButtonStates() {
    const int row = list_->currentRow();
    cmdUp_->setEnabled(row > 0);
    cmdDown_->setEnabled(row >= 0 && row < list_->count() - 1);
}

void frmToolbarButtons::cmdOk_Click() {
    ReportFailuresOf(kForm, "cmdOk_Click", [this] {
        QStringList keys;
        for (int i = 0; i < list_->count(); ++i)
            keys.append(list_->item(i)->data(Qt::UserRole).toString());
        SaveButtonLayout(form_, toolbar_, keys);
    });
    accept();
}
