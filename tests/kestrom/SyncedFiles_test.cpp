// New files written in runs and synced together: each whole, a file already there never written
// over, and a run longer than the files held open at once.
#include "save/SyncedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

} // namespace

TEST(SyncedFiles, EveryFileIsWrittenWholeAcrossRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string error;
    {
        kestrom::SyncedFiles files;
        for (int i = 0; i < 300; ++i) // more than one run
            ASSERT_TRUE(
                files.Write(dir.filePath(QString::number(i)), QByteArray(i, char('a' + i % 26)), error))
                << error;
        ASSERT_TRUE(files.Finish(error)) << error;
    }
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(QByteArray(i, char('a' + i % 26)), ReadAll(dir.filePath(QString::number(i)))) << i;
}

TEST(SyncedFiles, AFileAlreadyThereIsRefusedAndKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString taken = dir.filePath(QStringLiteral("taken.bmp"));
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    kestrom::SyncedFiles files;
    std::string error;
    EXPECT_FALSE(files.Write(taken, "new", error));
    EXPECT_NE(std::string::npos, error.find("taken.bmp")) << error;
    EXPECT_EQ(QByteArray("old"), ReadAll(taken));
    EXPECT_FALSE(files.Write(dir.filePath(QStringLiteral("no/such/folder/x.bmp")), "x", error));
}
