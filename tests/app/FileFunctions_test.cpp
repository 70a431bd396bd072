/*
 * Checks how paths are split into file and folder names, and how the files of one folder are moved
 * into another. The moving tests build small folder trees in a temporary folder and compare file
 * contents afterwards, which shows whether a file was replaced, left alone or moved.
 * MoveFolderFiles returns true when something failed, so false is the good result here.
 */
#include "app/FileFunctions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns nothing because ASSERT_TRUE can only be used in a void function. The file is closed, and
// its bytes written out, when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(FileFunctions, FileAndFolderNamesSplitAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* fileName;
        std::optional<QString> folder;
    };
    // Both kinds of slash separate, whatever the platform. A path without one has no folder at all
    // (nullopt), while "/" has a folder whose name is empty; the two do not compare equal.
    const Case cases[] = {
        {"C:\\dir\\file.wld", "file.wld", QStringLiteral("C:\\dir")},
        {"/home/u/worlds/a.wld", "a.wld", QStringLiteral("/home/u/worlds")},
        {"file.wld", "file.wld", std::nullopt},
        {"C:\\", "", QStringLiteral("C:")},
        {"/", "", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.fileName), GetFileName(QString::fromLatin1(c.path))) << c.path;
        EXPECT_EQ(c.folder, GetFolderName(QString::fromLatin1(c.path))) << c.path;
    }
}

TEST(FileFunctions, MoveFolderFilesMovesFilesOnlyAndReplaces) {
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("src/sub"));
    dir.mkpath(QStringLiteral("dst"));
    WriteFile(dir.filePath(QStringLiteral("src/a.bmp")), "new a");
    WriteFile(dir.filePath(QStringLiteral("src/b.jpg")), "b");
    WriteFile(dir.filePath(QStringLiteral("src/sub/c.bmp")), "c");
    // QFile::rename does not overwrite, so the file in the way has to be dealt with for "new a" to
    // arrive.
    WriteFile(dir.filePath(QStringLiteral("dst/a.bmp")), "old a");

    EXPECT_FALSE(MoveFolderFiles(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("dst"))));

    EXPECT_EQ(QByteArray("new a"), ReadFile(dir.filePath(QStringLiteral("dst/a.bmp"))));
    EXPECT_EQ(QByteArray("b"), ReadFile(dir.filePath(QStringLiteral("dst/b.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("src/a.bmp"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("src/sub/c.bmp"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("dst/c.bmp"))));
}

TEST(FileFunctions, MoveFolderFilesOfNothingIsNoFailure) {
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("empty"));
    // Neither dst nor missing is ever created, and still no failure is reported.
    EXPECT_FALSE(MoveFolderFiles(dir.filePath(QStringLiteral("empty")), dir.filePath(QStringLiteral("dst"))));
    EXPECT_FALSE(MoveFolderFiles(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("dst"))));
}

TEST(FileFunctions, MoveFolderFilesReportsAFailedMoveAndGoesOn) {
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("src"));
    dir.mkpath(QStringLiteral("dst/a.bmp")); // a folder in the way of one file
    WriteFile(dir.filePath(QStringLiteral("src/a.bmp")), "a");
    WriteFile(dir.filePath(QStringLiteral("src/b.bmp")), "b");

    // One failed move makes the result true, yet b.bmp still arrives and a.bmp keeps its place and
    // contents in the source.
    EXPECT_TRUE(MoveFolderFiles(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("dst"))));
    EXPECT_EQ(QByteArray("b"), ReadFile(dir.filePath(QStringLiteral("dst/b.bmp"))));
    EXPECT_EQ(QByteArray("a"), ReadFile(dir.filePath(QStringLiteral("src/a.bmp"))));
}
