// The window a start shows while it waits for the plug-in check, in the interface language.
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "plugins/PluginCheckProgress.h"
#include "support/GermanComponent.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using PluginCheckProgressTest = GermanComponentTest;

// It names the file being checked, or every file (the first eight, and how many more), and the
// seconds the start may still wait, as they go down.
TEST_F(PluginCheckProgressTest, NamesTheFilesAtHandAndTheSecondsLeft) {
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(QStringLiteral("/plugins/%1.so").arg(QChar(u'a' + i)));
    struct Case {
        int language;
        QString one;
        QString several;
    };
    const Case cases[] = {
        {409,
         QStringLiteral("Checking the plug-in a.so ...\nThe start waits at most 26 seconds for the check."),
         QStringLiteral(
             "Checking 10 plug-ins at once:\na.so\nb.so\nc.so\nd.so\ne.so\nf.so\ng.so\nh.so\nand 2 "
             "more\nThe start waits at most 25 seconds for the check.")},
        {407,
         QStringLiteral("Das Plug-in a.so wird geprüft ...\nDer Start wartet höchstens 26 Sekunden auf die "
                        "Prüfung."),
         QStringLiteral(
             "10 Plug-ins werden gleichzeitig geprüft:\na.so\nb.so\nc.so\nd.so\ne.so\nf.so\ng.so\nh.so\nund "
             "2 weitere\nDer Start wartet höchstens 25 Sekunden auf die Prüfung.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetAppLCID(c.language);
        PluginCheckProgress window;
        window.Show({ten.first()}, 26);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.Text(), c.one);
        window.Show(ten, 25);
        EXPECT_EQ(window.Text(), c.several);
    }
}

} // namespace
