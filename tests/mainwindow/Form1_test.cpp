#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/KestromLibrary.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

class Form1Load : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        SetEndProgramAction([this](int) { ++ends; });
        SetErrorWindowRunner([this] { ++reports; });
    }
    void TearDown() override {
        KestromLibrary::SetLibraryPath(QString());
        SetEndProgramAction(nullptr);
        SetErrorWindowRunner(nullptr);
        SetErrorWindowOwner(nullptr, nullptr);
    }
    static QString Fake(const char* name) {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
    }

    int ends = 0;
    int reports = 0;
};

} // namespace

TEST_F(Form1Load, SetsUpTheEngineAndShowsTheApplicationTitle) {
    QOR_engine_close();
    Form1 form1;
    form1.Show();
    EXPECT_TRUE(form1.isVisible());
    EXPECT_EQ(gAppTitle, form1.windowTitle());
    EXPECT_FALSE(gAppTitle.isEmpty());
    EXPECT_EQ(0, QOR_engine_get_speaker_mode());
    EXPECT_EQ(0, QOR_engine_get_coordinates_auto_correct_mode());
    EXPECT_EQ(1002, QOR_light_get_vertices_normals_mode());
    EXPECT_EQ(0, reports);

    form1.close();
    EXPECT_TRUE(form1.Terminate());
    EXPECT_FALSE(form1.WorldLoaded());
}

TEST_F(Form1Load, WrongEngineVersionIsRefusedWithItsMessage) {
    KestromLibrary::SetLibraryPath(Fake("libkestrom_old.so"));
    ScopedMsgBoxAnswers answers;
    Form1 form1;
    form1.Show();

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[11], answers.Requests()[0].prompt);
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[0].style);
    EXPECT_TRUE(form1.Terminate());
    EXPECT_EQ(1, ends);
    EXPECT_EQ(0, reports);
    EXPECT_FALSE(form1.isVisible());
}

TEST_F(Form1Load, OtherMissingEntryPointIsAnUnexpectedError) {
    KestromLibrary::SetLibraryPath(Fake("libkestrom_broken.so"));
    Form1 form1;
    form1.Show();
    EXPECT_EQ(1, reports);
    EXPECT_TRUE(gLastErrorMessage.contains(QStringLiteral("Can't find DLL entry point QOR_engine_hide_log_window in kestrom")));
    EXPECT_TRUE(gLastErrorMessage.contains(QStringLiteral("Orvane.Form1.Form_Load")));
    EXPECT_FALSE(form1.Terminate());
    EXPECT_EQ(0, ends);
}

TEST_F(Form1Load, MissingEngineLibraryIsAnUnexpectedError) {
    KestromLibrary::SetLibraryPath(Fake("libkestrom_missing.so"));
    Form1 form1;
    form1.Show();
    EXPECT_EQ(1, reports);
    EXPECT_TRUE(gLastErrorMessage.contains(QStringLiteral("File not found: kestrom")));
}
