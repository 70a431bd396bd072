#pragma once

#include "TestPluginState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "plgfrk/PlgFrk.h"
#include "scene/SceneTreeNodes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The real main window with the recorder plug-in in its plugins folder: the tests drive the
// host's services and pass-throughs through the host the plug-in was given, as a plug-in does.
// The error log goes to a file of the test's own folder; an error window shown fails the test.
class RecorderMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir.filePath(QStringLiteral("log.txt")));
        QDir(TestEnvironment::ProgramFolder()).mkpath(QStringLiteral("plugins"));
        installed_ = QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("plugins/Recorder.so"));
        QFile::remove(installed_);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/Recorder.so"), installed_));
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1200, 800);
        form->Show();
        ASSERT_TRUE(form->WorldLoaded());
        auto fn = reinterpret_cast<TestPluginStateFn>(QLibrary(installed_).resolve("TestPluginStateOf"));
        ASSERT_NE(fn, nullptr);
        state = fn();
        ASSERT_NE(state->host, nullptr);
        host = state->host;
        // Only the calls the tests make: no paints.
        state->wantsViewportEvents = false;
        state->calls.clear();
        state->onImport = nullptr;
    }
    void TearDown() override {
        if (state) {
            state->onImport = nullptr;
            state->wantsViewportEvents = true;
        }
        if (form) {
            form->close();
            form.reset();
        }
        QFile::remove(installed_);
        SetErrorWindowRunner(nullptr);
        gErrLog = std::move(savedLog_);
        EXPECT_EQ(0, reports);
    }

    static SceneTreeNodes& Nodes() { return RequireSceneTreeNodes(); }
    // A group made in the engine, given its node under the root by the host's service.
    int32_t AddedGroup(const char* name) {
        const int32_t g = QOR_group_create(name);
        int32_t flag = 1;
        EXPECT_TRUE(host->IZULtoPlgFrk_AddGroup(g, 0, &flag).Succeeded());
        EXPECT_EQ(0, flag);
        return g;
    }
    // The error log's text so far.
    QString Log() const {
        QFile f(gErrLog->LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Closing a changed world asks to save: the tests answer No.
    ScopedMsgBoxAnswers boxes{{vbNo}};
    std::unique_ptr<Form1> form;
    TestPluginState* state = nullptr;
    IZULtoPlgFrk* host = nullptr;
    int reports = 0;
    QTemporaryDir dir;

private:
    QString installed_;
    std::unique_ptr<ErrLog> savedLog_;
};
