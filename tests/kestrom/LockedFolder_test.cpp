// A process makes its scratch folder a moment before it locks it, and its lock file a moment
// before it writes its name into it: a sweep must leave a folder caught between those steps to its
// maker, and still take one whose maker was killed there. Seen through both sweeps: the recovery
// of a world's killed saves and the removal of a program's abandoned work folders.
#include "kestrom/kestrom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct BetweenSteps {
    const char* name;
    bool lock;  // an empty lock file is there (else none)
    bool held;  // a running process holds it
    bool old;   // made long ago
    bool taken; // the sweep takes the folder away
};

void PrintTo(const BetweenSteps& c, std::ostream* out) {
    *out << c.name;
}

// The folder's sweep: the recovery of the world's saves, or the removal of work folders.
enum class Sweep { Recovery, WorkFolders };

void PrintTo(Sweep sweep, std::ostream* out) {
    *out << (sweep == Sweep::Recovery ? "recovery" : "work folders");
}

class FolderBetweenItsSteps : public ::testing::TestWithParam<std::tuple<BetweenSteps, Sweep>> {
protected:
    const BetweenSteps& Case() const { return std::get<0>(GetParam()); }
    Sweep Kind() const { return std::get<1>(GetParam()); }

    QString Folder() const {
        return Kind() == Sweep::Recovery ? dir.filePath(QStringLiteral("level/bitmaps/.kestrom-save-Ab12Cd"))
                                         : dir.filePath(QStringLiteral("level/.orvane-save-Ab12Cd"));
    }
    // The number of folders the sweep left and told of.
    int32_t RunSweep() const {
        const QByteArray level = QFile::encodeName(dir.filePath(QStringLiteral("level")));
        if (Kind() == Sweep::Recovery) {
            EXPECT_EQ(1, QOR_engine_recover_saves((level + "/level.wld").constData(), nullptr, 0));
            return QOR_engine_get_number_of_left_save_folders();
        }
        return QOR_engine_remove_abandoned_work_folders(level.constData(), ".orvane-save-");
    }

    QTemporaryDir dir;
};

// Its time of change set an hour back.
bool MadeLongAgo(const QString& path) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

TEST_P(FolderBetweenItsSteps, IsLeftToItsMakerOrTakenOnceItsMakerIsGone) {
    const QString folder = Folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lock = QDir(folder).filePath(QStringLiteral(".lock"));
    int fd = -1;
    if (Case().lock) {
        fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        if (Case().held) {
            ASSERT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    if (Case().old) {
        ASSERT_TRUE(MadeLongAgo(Case().lock ? lock : folder));
    }

    EXPECT_EQ(0, RunSweep());
    EXPECT_EQ(!Case().taken, QFileInfo(folder).isDir());
    if (fd >= 0)
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderBetweenItsSteps,
    ::testing::Combine(::testing::Values(BetweenSteps{"NoLockYet", false, false, false, false},
                                         BetweenSteps{"NoLockSinceLongAgo", false, false, true, true},
                                         BetweenSteps{"EmptyLockJustMade", true, false, false, false},
                                         BetweenSteps{"EmptyLockHeldByItsMaker", true, true, true, false},
                                         BetweenSteps{"EmptyLockSinceLongAgo", true, false, true, true}),
                       ::testing::Values(Sweep::Recovery, Sweep::WorkFolders)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Sweep::Recovery ? "OfASave" : "OfAWorkFolder");
    });
