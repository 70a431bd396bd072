#include "app/MsgBox.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// The real box of each style shows that style's buttons and no other, and Esc answers with its
// Cancel, or where it has none with the button that goes no further (OK, Abort, No).
TEST(MsgBox, EachStyleShowsItsButtonsAndEscAnswersAsItsCancel) {
    struct Case {
        int style;
        std::vector<QMessageBox::StandardButton> buttons;
        int esc;
    };
    const Case cases[] = {
        {vbOKOnly, {QMessageBox::Ok}, vbOK},
        {vbOKCancel, {QMessageBox::Ok, QMessageBox::Cancel}, vbCancel},
        {vbAbortRetryIgnore, {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, vbAbort},
        {vbYesNoCancel, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, vbCancel},
        {vbYesNo, {QMessageBox::Yes, QMessageBox::No}, vbNo},
        {vbRetryCancel, {QMessageBox::Retry, QMessageBox::Cancel}, vbCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::vector<QMessageBox::StandardButton> shown;
        QTimer press;
        press.setInterval(10);
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            press.stop();
            for (QAbstractButton* b : box->buttons())
                shown.push_back(box->standardButton(b));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        press.start();
        const int answer = MsgBox(QStringLiteral("Go on?"), c.style);
        std::sort(shown.begin(), shown.end());
        std::vector<QMessageBox::StandardButton> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, shown);
        EXPECT_EQ(c.esc, answer);
    }
}

// A text taller than the screen allows is shown where it scrolls: the box and its buttons stand on
// the screen, Return presses the default button the style names and Esc answers as its Cancel.
TEST(MsgBox, ATextTallerThanTheScreenScrollsAndItsButtonsStandOnTheScreen) {
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("Line %1 of a long text").arg(i));
    for (const auto& [key, answer] : {std::pair{Qt::Key_Return, vbOK}, std::pair{Qt::Key_Escape, vbCancel}}) {
        SCOPED_TRACE(answer);
        bool stood = false;
        QTimer press;
        press.setInterval(10);
        QObject::connect(&press, &QTimer::timeout, [&, key = key] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return;
            press.stop();
            const QRect screen = box->screen()->availableGeometry();
            stood = screen.contains(box->frameGeometry());
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                stood = stood && screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
            QTest::keyClick(box, key);
        });
        press.start();
        EXPECT_EQ(MsgBox(lines.join(QLatin1Char('\n')), vbOKCancel | vbInformation), answer);
        EXPECT_TRUE(stood);
    }
}
