// A file replaced through a new file beside it: the name holds the old file or the new one, the
// new one takes the old one's permissions and the place a link leads to, and nothing else is left.
#include "save/DiskCalls.h"
#include "save/ReplacedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as "missing", so a failed comparison tells a lost file from
// an empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The assertion leaves only this helper, so a test goes on after a failed open, though it is
// marked as failed. The bytes reach the file when f is destroyed on return.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file system without files that have no name yet (FAT, most FUSE file systems).
int NoUnnamedFiles(kestrom::DiskCalls::Call call, const QString&, const QString&) {
    return call == kestrom::DiskCalls::Call::CreateUnnamed ? EOPNOTSUPP : 0;
}

// Each test runs twice: with true no seam is set, with false NoUnnamedFiles answers EOPNOTSUPP to
// CreateUnnamed.
class ReplacedFileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { kestrom::DiskCalls::SetSeam(GetParam() ? nullptr : &NoUnnamedFiles); }
    // The seam is static and outlives the fixture, so it is cleared here, also after a failed
    // assertion, or later tests would inherit it.
    void TearDown() override { kestrom::DiskCalls::SetSeam(nullptr); }

    // Hidden brings in dot files and System broken links, so a leftover of either kind shows up in
    // the comparison.
    QStringList Entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_P(ReplacedFileTest, TakesTheOldFilesPermissionsAndLeavesNothingBeside) {
    const QString target = dir.filePath(QStringLiteral("level.wld"));
    Write(target, "old");
    // Under the common umask 022 a new file gets 0644, so 0640 after the commit must come from the
    // old file.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(target).constData(), 0640));
    kestrom::ReplacedFile file(target);
    std::string error;
    ASSERT_TRUE(file.Open(error)) << error;
    file.File().write("new");
    EXPECT_EQ(QByteArray("old"), ReadAll(target));
    ASSERT_TRUE(file.Commit(true, error)) << error;
    EXPECT_EQ(QByteArray("new"), ReadAll(target));
    struct stat st {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(target).constData(), &st));
    // The mask drops the file type bits: 0100640 becomes 0640.
    EXPECT_EQ(0640u, st.st_mode & 0777);
    EXPECT_EQ(QStringList{QStringLiteral("level.wld")}, Entries());
}

TEST_P(ReplacedFileTest, ReplacesWhereALinkLeadsAndTheLinkStays) {
    QDir().mkpath(dir.filePath(QStringLiteral("store")));
    const QString real = dir.filePath(QStringLiteral("store/level.wld"));
    const QString link = dir.filePath(QStringLiteral("level.wld"));
    Write(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    kestrom::ReplacedFile file(link);
    std::string error;
    ASSERT_TRUE(file.Open(error)) << error;
    file.File().write("new");
    ASSERT_TRUE(file.Commit(false, error)) << error;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Read by its real path: had the link itself been replaced, this file would still hold "old".
    EXPECT_EQ(QByteArray("new"), ReadAll(real));
    EXPECT_EQ(QStringList{QStringLiteral("level.wld")},
              QDir(dir.filePath(QStringLiteral("store"))).entryList(QDir::Files | QDir::Hidden));
}

TEST_P(ReplacedFileTest, OneNotCommittedLeavesTheOldFileAndNothingBeside) {
    const QString target = dir.filePath(QStringLiteral("level.wld"));
    Write(target, "old");
    {
        // The inner scope destroys file uncommitted before the checks below run.
        kestrom::ReplacedFile file(target);
        std::string error;
        ASSERT_TRUE(file.Open(error)) << error;
        file.File().write("new");
    }
    EXPECT_EQ(QByteArray("old"), ReadAll(target));
    EXPECT_EQ(QStringList{QStringLiteral("level.wld")}, Entries());
}

INSTANTIATE_TEST_SUITE_P(UnnamedFiles, ReplacedFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Made" : "Refused"; });
