// The one place of a save's calls that change a folder's names: a folder made for a save is on the
// disk with its name before the call returns, and a folder that cannot be synced says why.
#include "save/DiskCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<kestrom::DiskCalls::Call, QString>>& Seen() {
    static std::vector<std::pair<kestrom::DiskCalls::Call, QString>> seen;
    return seen;
}

int Note(kestrom::DiskCalls::Call call, const QString& path, const QString&) {
    Seen().emplace_back(call, path);
    return 0;
}

} // namespace

TEST(DiskCalls, MakePathSyncsTheFolderAboveEachFolderItMakes) {
    QTemporaryDir dir;
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    Seen().clear();
    kestrom::DiskCalls::SetSeam(&Note);
    std::error_code error;
    const bool made = kestrom::DiskCalls::MakePath(base + QStringLiteral("/a/b"), error);
    kestrom::DiskCalls::SetSeam(nullptr);
    ASSERT_TRUE(made) << error.message();
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/a/b")).isDir());
    using Call = kestrom::DiskCalls::Call;
    const std::vector<std::pair<Call, QString>> expected{{Call::MakeFolder, base + QStringLiteral("/a")},
                                                         {Call::SyncFolder, base},
                                                         {Call::MakeFolder, base + QStringLiteral("/a/b")},
                                                         {Call::SyncFolder, base + QStringLiteral("/a")}};
    EXPECT_EQ(expected, Seen());
    // There already: nothing to make.
    Seen().clear();
    kestrom::DiskCalls::SetSeam(&Note);
    EXPECT_TRUE(kestrom::DiskCalls::MakePath(base + QStringLiteral("/a/b"), error));
    kestrom::DiskCalls::SetSeam(nullptr);
    EXPECT_TRUE(Seen().empty());
}

TEST(DiskCalls, FoldersThatCannotBeSyncedSayWhich) {
    QTemporaryDir dir;
    std::string error;
    EXPECT_TRUE(kestrom::DiskCalls::SyncFolders({dir.path(), dir.path()}, error)) << error;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(kestrom::DiskCalls::SyncFolders({dir.path(), missing}, error));
    EXPECT_NE(std::string::npos, error.find(QDir::toNativeSeparators(missing).toStdString())) << error;
}
