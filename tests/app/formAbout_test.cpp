#include "app/LocaleResources.h"
#include "app/ShellService.h"
#include "app/formAbout.h"
#include "app/formSplash.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

class formAboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        SetShellOpenAction([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
    }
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
    const Case cases[] = {
        {"Label6", QLatin1String(formAbout::kMakerWebSite), QUrl(QLatin1String(formAbout::kMakerWebSite))},
        {"Label7", QLatin1String(formAbout::kFeedbackMail),
         QUrl(QStringLiteral("mailto:") + QLatin1String(formAbout::kFeedbackMail))},
        {"lblWebSite", QLatin1String(formSplash::kWebSite), QUrl(QLatin1String(formSplash::kWebSite))},
    };
    formAbout w;
    w.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        opened.clear();
        auto* label = w.findChild<QLabel*>(QLatin1String(c.label));
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(c.shown, label->text());
        QTest::mouseClick(label, Qt::LeftButton);
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(c.url, opened[0]);
    }
}
