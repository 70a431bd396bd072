#include "app/LanguageComponent.h"
#include "app/ProgramFolder.h"
#include "app/StringTable.h"
#include "support/GermanComponent.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The German component shipped beside the program, installed into the test's program folder.
using GermanComponent = GermanComponentTest;

bool HasEdgeBlank(const QString& text, bool leading) {
    return !text.isEmpty() && (leading ? text.front() : text.back()) == QLatin1Char(' ');
}

} // namespace

TEST_F(GermanComponent, TranslatesEveryTextOfTheTableKeepingAccessKeysAndEdgeBlanks) {
    const LanguageComponent german(407);
    int translated = 0;
    for (const StringResource& entry : BuiltInStringTable()) {
        SCOPED_TRACE(entry.id);
        const QString english =
            QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
        QString text;
        ASSERT_NO_THROW(text = german.GetResourceString(entry.id));
        EXPECT_FALSE(text.trimmed().isEmpty());
        // Menus and buttons keep an access key where the English text has one; texts that are
        // joined to others keep their blanks at the edges.
        EXPECT_EQ(english.count(QLatin1Char('&')), text.count(QLatin1Char('&'))) << text.toStdString();
        EXPECT_EQ(HasEdgeBlank(english, true), HasEdgeBlank(text, true)) << text.toStdString();
        EXPECT_EQ(HasEdgeBlank(english, false), HasEdgeBlank(text, false)) << text.toStdString();
        translated += text != english;
    }
    // Names, axis letters and the like stay as they are; everything else is German.
    EXPECT_GT(translated, 480);
    EXPECT_EQ(QStringLiteral("&Datei"), german.GetResourceString(218));
    EXPECT_EQ(QStringLiteral("Änderungen speichern?"), german.GetResourceString(332));
}

TEST_F(GermanComponent, SaysWhichLocaleItIs) {
    EXPECT_EQ(QStringLiteral("de-DE"), LanguageComponent::LocaleNameOf(LanguageComponent::AbsolutePath(407)));
    EXPECT_EQ(QString(), LanguageComponent::LocaleNameOf(LanguageComponent::AbsolutePath(408)));
}

TEST_F(GermanComponent, AskingAFilesLocaleLeavesNothingLoadedThatAReplacementWouldNotReplace) {
    const QString path = LanguageComponent::AbsolutePath(407);
    {
        // A component bound to the file stays usable after the question.
        const LanguageComponent bound(407);
        ASSERT_EQ(QStringLiteral("de-DE"), LanguageComponent::LocaleNameOf(path));
        EXPECT_EQ(QStringLiteral("&Datei"), bound.GetResourceString(218));
    }
    ASSERT_EQ(QStringLiteral("de-DE"), LanguageComponent::LocaleNameOf(path));
    // Another component put in its place is the one bound next.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_SAT407), path));
    const LanguageComponent replaced(407);
    EXPECT_EQ(QStringLiteral("Orvane 2.0 c (Deutsch)"), replaced.GetResourceString(602));
    EXPECT_EQ(QString(), replaced.LocaleName());
}
