#include "app/FileFunctions.h"
#include "app/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileReplacementTest : public ::testing::Test {
protected:
    QString Path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }
    void Write(const char* relative, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const char* relative) const {
        QFile f(Path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Moves new/a.bmp over old/a.bmp and new/b.bmp to old/b.bmp, where none was.
    void MoveBoth(FileReplacement& r) {
        Write("old/a.bmp", "old a");
        Write("new/a.bmp", "new a");
        Write("new/b.bmp", "new b");
        ASSERT_FALSE(MoveFolderFiles(Path("new"), Path("old"), &r));
        EXPECT_EQ("new a", Read("old/a.bmp"));
        EXPECT_EQ("new b", Read("old/b.bmp"));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileReplacementTest, RestorePutsBackEveryOldFileAndRemovesTheNewOnes) {
    FileReplacement r(Path("kept"));
    MoveBoth(r);
    EXPECT_TRUE(r.Restore());
    EXPECT_EQ("old a", Read("old/a.bmp"));
    EXPECT_FALSE(QFile::exists(Path("old/b.bmp")));
}

TEST_F(FileReplacementTest, DroppingWithoutCommitRestores) {
    {
        FileReplacement r(Path("kept"));
        MoveBoth(r);
    }
    EXPECT_EQ("old a", Read("old/a.bmp"));
    EXPECT_FALSE(QFile::exists(Path("old/b.bmp")));
}

TEST_F(FileReplacementTest, CommitKeepsTheNewFilesAndLetsTheKeptOnesGo) {
    {
        FileReplacement r(Path("kept"));
        MoveBoth(r);
        r.Commit();
    }
    EXPECT_EQ("new a", Read("old/a.bmp"));
    EXPECT_EQ("new b", Read("old/b.bmp"));
    EXPECT_TRUE(QDir(Path("kept")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FileReplacementTest, AMoveThatFailsLeavesItsTargetAsItWas) {
    Write("old/a.bmp", "old a");
    FileReplacement r(Path("kept"));
    EXPECT_FALSE(r.Move(Path("new/missing.bmp"), Path("old/a.bmp")));
    EXPECT_EQ("old a", Read("old/a.bmp"));
    // A folder in the way is never replaced.
    QDir().mkpath(Path("old/c.bmp"));
    Write("new/c.bmp", "new c");
    EXPECT_FALSE(MoveFileReplacing(Path("new/c.bmp"), Path("old/c.bmp")));
    EXPECT_EQ("new c", Read("new/c.bmp"));
}
