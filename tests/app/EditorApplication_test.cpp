#include "app/EditorApplication.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Clicks a button whose slot throws. The failure unwinds through Qt's own frames up to the event
// loop's last catch; those are built without exception cleanups, so what they hold (the event's
// copies, a guard of the button) is never freed. That is the cost of the last catch, not a leak
// of the editor's, so the leak check leaves out what is allocated during the click.
void ClickIntoAFailure(QPushButton* button) {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler unwoundThroughQt;
#endif
    QTest::mouseClick(button, Qt::LeftButton);
}

// A button whose slot throws, inside a holder that a namer knows as a plug-in's. The test program
// runs on the editor's application object, as the editor does.
class FailureAtTheEventLoop : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        ASSERT_NE(nullptr, qobject_cast<EditorApplication*>(QCoreApplication::instance()));
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir_.filePath(QStringLiteral("log.txt")));
        SetErrorWindowRunner([this] { ++reports; });
        holder.setObjectName(QStringLiteral("holder"));
        {
#if defined(__SANITIZE_ADDRESS__)
            // The button's weak reference count is made as it is created (its accessible
            // interface takes the first reference), and the click's unwound guard never gives its
            // reference back: part of the same cost of the last catch as in ClickIntoAFailure.
            const __lsan::ScopedDisabler guardedByUnwoundFrames;
#endif
            button = new QPushButton(QStringLiteral("Go"), &holder);
        }
        holder.show();
        SetEventOriginNamer([](const QObject* o) {
            for (; o; o = o->parent())
                if (o->objectName() == QLatin1String("holder"))
                    return QStringLiteral("'Holder' (holder.so)");
            return QString();
        });
        SetRescueSave([this] { ++rescues; });
    }
    void TearDown() override {
        SetRescueSave(nullptr);
        SetEventOriginNamer(nullptr);
        SetErrorWindowRunner(nullptr);
        gErrLog = std::move(savedLog_);
        EXPECT_EQ(0, reports);
    }

    QWidget holder;
    QPushButton* button = nullptr;
    int rescues = 0;
    int reports = 0;

private:
    QTemporaryDir dir_;
    std::unique_ptr<ErrLog> savedLog_;
};

TEST_F(FailureAtTheEventLoop, IsReportedNamingThePluginWithTheOfferToSaveAndTheProgramGoesOn) {
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        throw AppError(1234, QStringLiteral("Mesh refused"), QStringLiteral("Holder.Go"));
    });
    for (const int answer : {vbNo, vbYes}) {
        ScopedMsgBoxAnswers boxes({answer});
        ClickIntoAFailure(button);
        ASSERT_EQ(1u, boxes.Requests().size());
        EXPECT_EQ(QStringLiteral(
                      "An unexpected error reached the editor: Mesh refused (error 1234).\nIt came from the "
                      "plug-in 'Holder' (holder.so).\n\nThe editor goes on, but the world may have been "
                      "left half changed. Save it to a new file now?"),
                  boxes.Requests()[0].prompt);
        EXPECT_EQ(vbYesNo | vbExclamation, boxes.Requests()[0].style);
    }
    EXPECT_EQ(2, clicks);
    EXPECT_EQ(1, rescues);
    // The log has it with its trace.
    QFile log(gErrLog->LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Unexpected error found 1234"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Holder.Go")));
}

TEST_F(FailureAtTheEventLoop, WithoutAWorldToSaveItIsOnlyReported) {
    SetRescueSave(nullptr);
    QObject::connect(button, &QPushButton::clicked, [] { throw std::runtime_error("boom"); });
    ScopedMsgBoxAnswers boxes({vbOK});
    holder.setObjectName(QStringLiteral("editor"));
    ClickIntoAFailure(button);
    ASSERT_EQ(1u, boxes.Requests().size());
    EXPECT_EQ(QStringLiteral("An unexpected error reached the editor: boom (error 51)."),
              boxes.Requests()[0].prompt);
    EXPECT_EQ(vbOKOnly | vbExclamation, boxes.Requests()[0].style);
}

} // namespace
