#include "app/ToolDialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A dialog with one box whose leaving and editing are written into a log beside the unload, in
// the order they happen.
class LoggingDialog : public ToolDialog {
public:
    explicit LoggingDialog(bool takesTypedValue) : takesTypedValue_(takesTypedValue) {
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        layout->addWidget(box);
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, [this] { log.push_back("finished " + Text()); });
    }
    std::string Text() const { return box->text().toStdString(); }

    QLineEdit* box;
    std::vector<std::string> log;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box && event->type() == QEvent::FocusOut)
            log.push_back("left " + Text());
        return ToolDialog::eventFilter(watched, event);
    }
    void Form_Unload(int result) override { log.push_back("unload " + std::to_string(result)); }
    bool TakesTypedValueOnClose() const override { return takesTypedValue_; }

private:
    bool takesTypedValue_;
};

// Closed by the close box while the cursor is in the box: the box's leaving runs before the
// unload where the dialog takes a typed value, and never after it; the unload runs once.
TEST(ToolDialog, NothingOfTheDialogRunsAfterItsUnload) {
    struct Case {
        bool takesTypedValue;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {false, {"unload 0"}},
        {true, {"left 12", "finished 12", "unload 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takesTypedValue);
        LoggingDialog dialog(c.takesTypedValue);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.box->setFocus();
        ASSERT_TRUE(dialog.box->hasFocus());
        QTest::keyClicks(dialog.box, QStringLiteral("12"));
        dialog.close();
        dialog.done(QDialog::Accepted);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.log, dialog.log);
        EXPECT_TRUE(dialog.Unloaded());
    }
}

// Work put off to a later turn of the event loop is dropped once the dialog has closed.
TEST(ToolDialog, WorkPutOffUntilAfterTheCloseIsDropped) {
    struct Probe : LoggingDialog {
        Probe() : LoggingDialog(false) {}
        void PutOff(const char* what) {
            Later([this, what] { log.push_back(what); });
        }
    };
    Probe dialog;
    dialog.show();
    dialog.PutOff("before");
    QCoreApplication::processEvents();
    dialog.PutOff("after");
    dialog.reject();
    QCoreApplication::processEvents();
    EXPECT_EQ((std::vector<std::string>{"before", "unload 0"}), dialog.log);
}

} // namespace
