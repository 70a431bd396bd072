// Help > Reference and Help > Tutorial open the help shipped beside the program, in the interface
// language; every link of the help leads to a page and a place that exist.
#include "WorldDocumentFixture.h"
#include "app/LanguageComponent.h"
#include "app/ProgramFolder.h"
#include "app/ShellService.h"

#include <QAction>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <set>
#include <vector>

namespace {

const QString kShippedHelp = QStringLiteral(ORVANE_HELP_FOLDER);

QString Text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every value of the attribute in the page, in order.
QStringList Attributes(const QString& page, const char* attribute) {
    QStringList values;
    const QRegularExpression pattern(QLatin1String(attribute) + QStringLiteral("=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& m : pattern.globalMatch(Text(page)))
        values << m.captured(1);
    return values;
}

std::vector<QString> Pages(const QString& folder) {
    std::vector<QString> pages;
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages.push_back(it.next());
    return pages;
}

// The main window with the German component and the shipped help beside the program.
class HelpMenu : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        QDir(LanguageComponent::Folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(LanguageComponent::Folder()));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT), LanguageComponent::AbsolutePath(407)));
        QDir(Help()).removeRecursively();
        QDirIterator it(kShippedHelp, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString copy = QDir(Help()).filePath(QDir(kShippedHelp).relativeFilePath(file));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
            ASSERT_TRUE(QFile::copy(file, copy));
        }
        SetShellOpenAction([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        SetShellOpenAction(nullptr);
        WorldDocumentTest::TearDown();
        SetAppLCID(409);
        QDir(LanguageComponent::Folder()).removeRecursively();
        QDir(Help()).removeRecursively();
    }
    static QString Help() { return QDir(ProgramFolder()).filePath(QStringLiteral("Help")); }

    std::vector<QUrl> opened;
};

TEST_F(HelpMenu, ReferenceAndTutorialOpenTheirPageInTheInterfaceLanguage) {
    struct Case {
        int32_t language;
        const char* item;
        const char* page; // under Help
        const char* lang; // the page's own language
        const char* anchor; // an id the page must hold
    };
    const Case cases[] = {
        {409, "mnuHelpSubMnu_0", "en/index.html", "en", "shortcuts"},
        {409, "mnuHelpSubMnu_1", "en/tutorial.html", "en", "tutorial"},
        {407, "mnuHelpSubMnu_0", "de/index.html", "de", "shortcuts"},
        {407, "mnuHelpSubMnu_1", "de/tutorial.html", "de", "tutorial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The language chosen, as the preferences window applies it.
        SetAppLCID(c.language);
        form->LanguageChanged();
        opened.clear();
        form->MenuItem(QString::fromLatin1(c.item))->trigger();
        const QString page = QDir(Help()).filePath(QString::fromLatin1(c.page));
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(QUrl::fromLocalFile(page), opened[0]);
        ASSERT_TRUE(QFileInfo(page).isFile());
        EXPECT_EQ(QStringList{QString::fromLatin1(c.lang)}, Attributes(page, "lang"));
        EXPECT_TRUE(Attributes(page, "id").contains(QString::fromLatin1(c.anchor)));
    }
    EXPECT_EQ(0, reports);
}

TEST(HelpPages, EveryLinkLeadsToAPageAndAPlaceThatExist) {
    const std::vector<QString> pages = Pages(kShippedHelp);
    ASSERT_EQ(4u, pages.size());
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QStringList links = Attributes(page, "href");
        EXPECT_FALSE(links.isEmpty());
        for (const QString& link : links) {
            SCOPED_TRACE(link.toStdString());
            // The help stands alone: no link leaves it.
            EXPECT_FALSE(link.contains(QLatin1Char(':')));
            const qsizetype hash = link.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? link : link.left(hash);
            const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
            const QString target =
                file.isEmpty() ? page : QDir::cleanPath(QFileInfo(page).dir().filePath(file));
            ASSERT_TRUE(QFileInfo(target).isFile());
            EXPECT_TRUE(target.startsWith(kShippedHelp));
            if (!anchor.isEmpty())
                EXPECT_TRUE(Attributes(target, "id").contains(anchor));
        }
    }
}

TEST(HelpPages, BothLanguagesHaveTheSamePagesAndPlaces) {
    std::map<QString, std::set<QString>> places[2];
    const char* const languages[] = {"en", "de"};
    for (int l = 0; l < 2; ++l)
        for (const QString& page : Pages(QDir(kShippedHelp).filePath(QString::fromLatin1(languages[l])))) {
            const QStringList ids = Attributes(page, "id");
            // Each place is named once on its page.
            EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << page.toStdString();
            places[l][QFileInfo(page).fileName()] = std::set<QString>(ids.begin(), ids.end());
        }
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(2u, places[0].size());
}

} // namespace
