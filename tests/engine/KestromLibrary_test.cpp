// Loading the engine library and resolving its entry points: a missing library and a missing
// entry point raise the errors a declared library would, and switching libraries forgets every
// entry point resolved in the old one.
#include "engine/KestromLibrary.h"
#include "engine/Qor.h"
#include "math/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString Beside(const char* file) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file));
}

// The number and text of the error a call raises; 0 and "" when it raises none.
std::pair<int32_t, QString> ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& e) {
        return {e.Number(), e.Description()};
    }
    return {0, QString()};
}

class KestromLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { KestromLibrary::SetLibraryPath(QString()); }
};

} // namespace

TEST_F(KestromLibraryTest, TheDefaultLibraryLiesBesideTheProgram) {
    KestromLibrary::SetLibraryPath(QString());
    EXPECT_EQ(Beside("libkestrom.so"), KestromLibrary::LibraryPath());
    EXPECT_EQ(std::make_pair(0, QString()), ErrorOf([] { QOR_engine_is_engine_empty(); }));
}

TEST_F(KestromLibraryTest, AMissingLibraryRaisesFileNotFoundOnEveryCallUntilOneIsThere) {
    KestromLibrary::SetLibraryPath(Beside("libkestrom_nowhere.so"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::make_pair(int32_t{errFileNotFound}, QStringLiteral("File not found: kestrom")),
                  ErrorOf([] { QOR_engine_is_engine_empty(); }));
    KestromLibrary::SetLibraryPath(QString());
    EXPECT_EQ(0, ErrorOf([] { QOR_engine_is_engine_empty(); }).first);
}

TEST_F(KestromLibraryTest, AMissingEntryPointRaisesItsNameWhileTheOthersWork) {
    KestromLibrary::SetLibraryPath(Beside("libkestrom_broken.so"));
    EXPECT_EQ(1, QOR_engine_close());
    EXPECT_EQ(
        std::make_pair(int32_t{errEntryPointNotFound},
                       QStringLiteral("Can't find DLL entry point QOR_engine_hide_log_window in kestrom")),
        ErrorOf([] { QOR_engine_hide_log_window(); }));
    EXPECT_EQ(errEntryPointNotFound, ErrorOf([] { KestromLibrary::Resolve("QOR_group_create"); }).first);
}

TEST_F(KestromLibraryTest, SwitchingLibrariesForgetsTheEntryPointsOfTheOldOne) {
    KestromLibrary::SetLibraryPath(QString());
    QOR_engine_close();
    QOR_group_create("g");
    EXPECT_EQ(0, QOR_engine_is_engine_empty()); // resolved and kept in the real engine

    KestromLibrary::SetLibraryPath(Beside("libkestrom_recording.so"));
    reinterpret_cast<void (*)(int32_t)>(KestromLibrary::Resolve("RecordingKestrom_SetEmpty"))(7);
    EXPECT_EQ(7, QOR_engine_is_engine_empty());
    KestromLibrary::Unload(); // the next call loads the same library again and resolves anew
    reinterpret_cast<void (*)(int32_t)>(KestromLibrary::Resolve("RecordingKestrom_SetEmpty"))(9);
    EXPECT_EQ(9, QOR_engine_is_engine_empty());

    KestromLibrary::SetLibraryPath(QString());
    QOR_engine_close();
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
}
