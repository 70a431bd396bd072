/*
 * Opens the About window, reads its labels by object name and clicks the three that act as links.
 * A replaced shell action stands between the click and the system: it records the address and
 * reports success, or reports failure to bring up the message for the user. Message boxes are
 * caught by ScopedMsgBoxAnswers, so a test can read the text, style and owner requested. The
 * interface language is set before a window is built.
 */
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ShellService.h"
#include "app/formAbout.h"
#include "app/formSplash.h"
#include "support/GermanComponent.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

class formAboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        // Returning true tells the caller that the link was opened, so no message follows and no
        // browser or mail program starts.
        SetShellOpenAction([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
    }
    // The action installed by SetUp holds a pointer to this fixture and must not outlast it.
    void TearDown() override { SetShellOpenAction(nullptr); }

    std::vector<QUrl> opened;
};

} // namespace

TEST_F(formAboutTest, LoadSetsTheTextsOfTheStringTable) {
    formAbout w;
    EXPECT_EQ(QStringLiteral("About Orvane"), w.windowTitle());
    const std::pair<const char*, const char*> labels[] = {{"Label1", "Orvane"},
                                                          {"Label2", "version 2.0 c"},
                                                          {"Label3", "Powered by the kestrom engine"},
                                                          {"Label4", "Send feedback to: "},
                                                          {"Label5", "For Updates visit our website"}};
    for (const auto& [name, text] : labels)
        EXPECT_EQ(QString::fromUtf8(text), w.findChild<QLabel*>(QLatin1String(name))->text()) << name;
}

TEST_F(formAboutTest, LinksShowTheirAddressesAndOpenThem) {
    struct Case {
        const char* label;
        QString shown;
        QUrl url;
    };
    // The mail label shows the bare address, but the link opened carries "mailto:" in front of it.
    const Case cases[] = {
        {"Label6", QLatin1String(formAbout::kMakerWebSite), QUrl(QLatin1String(formAbout::kMakerWebSite))},
        {"Label7", QLatin1String(formAbout::kFeedbackMail),
         QUrl(QStringLiteral("mailto:") + QLatin1String(formAbout::kFeedbackMail))},
        {"lblWebSite", QLatin1String(formSplash::kWebSite), QUrl(QLatin1String(formSplash::kWebSite))},
    };
    formAbout w;
    w.show();
    ScopedMsgBoxAnswers answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each link, so that the single entry expected below comes from this click.
        opened.clear();
        auto* label = w.findChild<QLabel*>(QLatin1String(c.label));
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(c.shown, label->text());
        QTest::mouseClick(label, Qt::LeftButton);
        // Stops the test here if nothing was recorded, as opened[0] would then read past the end.
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(c.url, opened[0]);
    }
    EXPECT_TRUE(answers.Requests().empty());
}

// Where nothing on the system opens a link, the user is told its address to copy, over the About
// window and in the interface language.
TEST_F(formAboutTest, ALinkNothingOpensTellsItsAddressInTheInterfaceLanguage) {
    ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
    // Replaces the recording action from SetUp; false stands for a system that found no program
    // for the link.
    SetShellOpenAction([](const QUrl&) { return false; });
    const struct {
        int32_t language;
        const char* told;
    } languages[] = {
        {409, "Nothing on this computer opens this address. You can copy it from here:\n\n"},
        {407, "Auf diesem Computer öffnet nichts diese Adresse. Sie können sie von hier kopieren:\n\n"},
    };
    const std::pair<const char*, const char*> links[] = {
        {"Label6", formAbout::kMakerWebSite},
        {"Label7", formAbout::kFeedbackMail},
        {"lblWebSite", formSplash::kWebSite},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        SetAppLCID(language.language);
        // A new window is built for each language after the switch, so its texts and its message
        // belong to the same language.
        formAbout w;
        w.show();
        for (const auto& [label, address] : links) {
            SCOPED_TRACE(label);
            // Created anew for each link, so Requests()[0] is the message of this click and not of
            // an earlier one.
            ScopedMsgBoxAnswers answers;
            QTest::mouseClick(w.findChild<QLabel*>(QLatin1String(label)), Qt::LeftButton);
            ASSERT_EQ(1u, answers.Requests().size());
            // The address follows the sentence and its blank line as shown in the label, so the
            // mail address comes without "mailto:".
            EXPECT_EQ(QString::fromUtf8(language.told) + QLatin1String(address),
                      answers.Requests()[0].prompt);
            EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[0].style);
            EXPECT_EQ(&w, answers.Requests()[0].owner);
        }
    }
    // Language and installed component outlive the test, so both are undone here for the tests
    // that run later.
    SetAppLCID(409);
    QDir(LanguageComponent::Folder()).removeRecursively();
}
