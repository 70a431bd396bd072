#include "app/FileDialog.h"
#include "app/Globals.h"
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/QtTranslation.h"
#include "support/GermanComponent.h"
#include "support/ModalWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The message box and the file dialog as the user sees them: the real modal windows, read while
// they are open and then answered.
class QtTranslationTest : public GermanComponentTest {
protected:
    void SetUp() override {
        SetAppLCID(409);
        // 407 declares German; the test component, as 410, declares no language.
        ASSERT_NO_FATAL_FAILURE(GermanComponentTest::SetUp());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_SAT407), LanguageComponent::AbsolutePath(410)));
    }

    static bool HasGermanQtTranslation() {
        return QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                     .filePath(QStringLiteral("qtbase_de.qm")));
    }

    static QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

    // The Yes, No and Cancel buttons of a message box shown through the message service, and the
    // answer its No button gives.
    static QStringList MessageBoxButtons() {
        QStringList texts;
        int answer = 0;
        WhileOpen<QMessageBox>(
            [&] { answer = MsgBox(QStringLiteral("Save changes?"), vbYesNoCancel | vbQuestion); },
            [&](QMessageBox& box) {
                for (const auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                    texts.append(box.button(button) ? Plain(box.button(button)->text()) : QString());
            },
            [](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
        EXPECT_EQ(vbNo, answer);
        return texts;
    }

    // The file-name label and the Cancel button of the open dialog of the file service.
    static QStringList FileDialogTexts() {
        QStringList texts;
        WhileOpen<QFileDialog>(
            [] {
                FileDialogRequest request;
                request.filter = QStringLiteral("World|*.wld");
                ShowFileDialog(nullptr, request);
            },
            [&](QFileDialog& dialog) {
                const auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
                const auto* buttons = dialog.findChild<QDialogButtonBox*>();
                texts.append(label ? Plain(label->text()) : QString());
                texts.append(buttons && buttons->button(QDialogButtonBox::Cancel)
                                 ? Plain(buttons->button(QDialogButtonBox::Cancel)->text())
                                 : QString());
            },
            [](QFileDialog& dialog) { dialog.reject(); });
        return texts;
    }
};

} // namespace

TEST_F(QtTranslationTest, QtsOwnButtonsAndDialogsFollowTheInterfaceLanguage) {
    if (!HasGermanQtTranslation())
        GTEST_SKIP() << "Qt's German translation (qtbase_de.qm) is not installed";
    const QStringList englishBox = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    const QStringList englishFiles = {QStringLiteral("File name:"), QStringLiteral("Cancel")};
    EXPECT_EQ(englishBox, MessageBoxButtons());
    EXPECT_EQ(englishFiles, FileDialogTexts());

    SetAppLCID(407);
    EXPECT_EQ((QStringList{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")}),
              MessageBoxButtons());
    EXPECT_EQ((QStringList{QStringLiteral("Dateiname:"), QStringLiteral("Abbrechen")}), FileDialogTexts());

    // Back to English, and a language that names no locale stays English.
    for (const int32_t id : {409, 410}) {
        SCOPED_TRACE(id);
        SetAppLCID(id);
        ASSERT_EQ(id, APP_LCID);
        EXPECT_EQ(englishBox, MessageBoxButtons());
        EXPECT_EQ(englishFiles, FileDialogTexts());
    }
}

// The interface language sets the locale Qt's dialogs write dates in; the numbers the editor shows
// in its boxes and reads from them keep the form of the user's own locale, and the settings and
// files keep theirs, whichever the interface language.
TEST_F(QtTranslationTest, TheInterfaceLanguageLeavesTheNumbersInTheUsersForm) {
    const QLocale userBefore;
    const struct {
        const char* user;
        const char* shown; // 1.5 in a box of two decimals
    } users[] = {{"en_US", "1.50"}, {"de_DE", "1,50"}};
    const struct {
        int32_t language;
        const char* dialogs;
    } languages[] = {{409, "en_US"}, {407, "de_DE"}};
    for (const auto& user : users)
        for (const auto& language : languages) {
            SCOPED_TRACE(std::string(user.user) + " " + std::to_string(language.language));
            QLocale::setDefault(QLocale(QLatin1String(user.user)));
            SetAppLCID(language.language);
            EXPECT_EQ(QLatin1String(language.dialogs), InterfaceLocale().name());
            EXPECT_EQ(QLatin1String(user.user), QLocale().name());
            QDoubleSpinBox box;
            box.setDecimals(2);
            box.setValue(1.5);
            EXPECT_EQ(QLatin1String(user.shown), box.text());
            EXPECT_EQ(2.25, box.valueFromText(QLocale().toString(2.25, 'f', 2)));
            EXPECT_EQ(std::optional<double>(0.5), NumericValue(QStringLiteral("0.5")));
        }
    QLocale::setDefault(userBefore);
}
