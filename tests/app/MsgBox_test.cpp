#include "app/MsgBox.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A box stands over the window it belongs to: the modal dialog that is up, else the main window,
// also while no window of the program is active yet (the start-up's messages) or any more.
TEST(MsgBox, StandsOverTheModalDialogUpElseTheMainWindow) {
    auto main = std::make_unique<QWidget>();
    main->setObjectName(QStringLiteral("main"));
    SetMainWindowForMessages(main.get());
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dialog"));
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
