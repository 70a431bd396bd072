#include "app/FileFunctions.h"
#include "app/FileReplacement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

namespace {

// A copy of every file under from at to, as a process that died would have left them.
void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(path, target));
        // As a rename would have left it: the same time of change.
        QFile copy(target);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        ASSERT_TRUE(copy.setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime));
    }
}

} // namespace

// A process that died part-way leaves its journal: rolling it back puts every old file in place
// again and takes away the new files that replaced none, but not a file put there since. The
// journal's paths are relative, so the folder may have moved meanwhile.
TEST_F(FileReplacementTest, RollBackOfAJournalTakesBackWhatADeadProcessMoved) {
    Write("work/old/a.bmp", "old a");
    Write("work/old/c.bmp", "old c");
    Write("work/new/a.bmp", "new a");
    Write("work/new/b.bmp", "new b");
    Write("work/new/c.bmp", "new c");
    Write("work/new/d.bmp", "new d");
    {
        FileReplacement r(Path("work/kept"));
        std::vector<std::pair<QString, QString>> moves;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
            moves.emplace_back(Path("work/new/") + name, Path("work/old/") + name);
        ASSERT_TRUE(r.Prepare(moves));
        // Died after the third move.
        for (size_t i = 0; i < 3; ++i)
            ASSERT_TRUE(r.Move(moves[i].first, moves[i].second)) << r.ErrorString().toStdString();
        CopyTree(Path("work"), Path("left"));
    }
    EXPECT_EQ("old a", Read("work/old/a.bmp")); // the object itself restored on its way out
    EXPECT_EQ("new c", Read("left/old/c.bmp"));
    // Someone put a file of their own where the new b went.
    Write("left/old/b.bmp", "someone's b");

    FileReplacement::RollBack(Path("left/kept"));

    EXPECT_EQ("old a", Read("left/old/a.bmp"));
    EXPECT_EQ("someone's b", Read("left/old/b.bmp"));
    EXPECT_EQ("old c", Read("left/old/c.bmp"));
    EXPECT_FALSE(QFile::exists(Path("left/old/d.bmp")));
    EXPECT_FALSE(QFile::exists(Path("left/kept/journal")));
    // Rolling back again finds nothing to do.
    FileReplacement::RollBack(Path("left/kept"));
    EXPECT_EQ("old c", Read("left/old/c.bmp"));
}

TEST_F(FileReplacementTest, ACommittedRunLeavesNoJournal) {
    Write("new/a.bmp", "new a");
    FileReplacement r(Path("kept"));
    ASSERT_TRUE(r.Prepare({{Path("new/a.bmp"), Path("old/a.bmp")}}));
    EXPECT_TRUE(QFile::exists(Path("kept/journal")));
    QDir().mkpath(Path("old"));
    ASSERT_TRUE(r.Move(Path("new/a.bmp"), Path("old/a.bmp")));
    r.Commit();
    EXPECT_FALSE(QFile::exists(Path("kept/journal")));
    FileReplacement::RollBack(Path("kept"));
    EXPECT_EQ("new a", Read("old/a.bmp"));
}
