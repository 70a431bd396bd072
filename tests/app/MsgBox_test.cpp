#include "app/MsgBox.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The real box, answered by Return as a user who does not read it would.
int ReturnOn(int style) {
    QTimer press;
    press.setInterval(10);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            press.stop();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    press.start();
    return MsgBox(QStringLiteral("Go on?"), style);
}

} // namespace

// A box stands over the window it belongs to: the modal dialog that is up, else the main window,
// also while no window of the program is active yet (the start-up's messages) or any more.
TEST(MsgBox, StandsOverTheModalDialogUpElseTheStartScreenElseTheMainWindow) {
    auto main = std::make_unique<QWidget>();
    main->setObjectName(QStringLiteral("main"));
    SetMainWindowForMessages(main.get());
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dialog"));
    QWidget screen(nullptr, Qt::SplashScreen);
    screen.setObjectName(QStringLiteral("screen"));
    const struct {
        const char* when;
        std::function<void()> arrange;
        const char* owner; // null: none
    } cases[] = {
        {"no window shown yet", [] {}, "main"},
        {"a modal dialog up",
         [&] {
             dialog.setModal(true);
             dialog.show();
         },
         "dialog"},
        {"the dialog closed again", [&] { dialog.hide(); }, "main"},
        {"the start screen up",
         [&] {
             screen.show();
             SetStartScreen(&screen);
         },
         "screen"},
        {"the start screen gone",
         [&] {
             screen.hide();
             SetStartScreen(nullptr);
         },
         "main"},
        {"the main window gone", [&] { main.reset(); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        c.arrange();
        ScopedMsgBoxAnswers answers;
        MsgBox(QStringLiteral("Hello"));
        ASSERT_EQ(1u, answers.Requests().size());
        QWidget* owner = answers.Requests()[0].owner;
        EXPECT_EQ(QString::fromLatin1(c.owner ? c.owner : ""), owner ? owner->objectName() : QString());
    }
    SetMainWindowForMessages(nullptr);
}

// Return presses the box's first button, or the one the style names: the question that may load
// a file that stopped the editor answers No to it.
TEST(MsgBox, ReturnPressesTheDefaultButtonTheStyleNames) {
    struct Case {
        int style;
        int answer;
    };
    for (const Case& c :
         {Case{vbOKOnly | vbInformation, vbOK}, Case{vbYesNo | vbExclamation, vbYes},
          Case{vbYesNo | vbExclamation | vbDefaultButton2, vbNo},
          Case{vbYesNoCancel | vbDefaultButton2, vbNo}, Case{vbYesNoCancel | vbDefaultButton3, vbCancel},
          Case{vbOKCancel | vbDefaultButton2, vbCancel}, Case{vbOKOnly | vbDefaultButton2, vbOK}}) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(MsgBoxDefaultAnswer(c.style), c.answer);
        EXPECT_EQ(ReturnOn(c.style), c.answer);
    }
}
