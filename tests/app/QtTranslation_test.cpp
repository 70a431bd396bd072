#include "app/FileDialog.h"
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The message box and the file dialog as the user sees them: the real modal windows, read while
// they are open and then answered.
class QtTranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        QDir(LanguageComponent::Folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(LanguageComponent::Folder()));
        // 407 declares German; the test component, as 410, declares no language.
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT), LanguageComponent::AbsolutePath(407)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_SAT407), LanguageComponent::AbsolutePath(410)));
    }
    void TearDown() override {
        SetAppLCID(409);
        QDir(LanguageComponent::Folder()).removeRecursively();
    }

    static bool HasGermanQtTranslation() {
        return QFileInfo::exists(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                                     .filePath(QStringLiteral("qtbase_de.qm")));
    }

    // Runs open, which shows a modal window of type W; reads it with look once it is up and
    // closes it with close.
    template <typename W>
    static void WhileOpen(const std::function<void()>& open, const std::function<void(W&)>& look,
                          const std::function<void(W&)>& close) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            W* window = qobject_cast<W*>(QApplication::activeModalWidget());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!window && w->isVisible())
                    window = qobject_cast<W*>(w);
            if (!window)
                return;
            seen = true;
            look(*window);
            close(*window);
        });
        open();
        EXPECT_TRUE(seen);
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
