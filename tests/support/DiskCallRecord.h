#pragma once

// The calls by which the engine's saves change the names in folders or wait for the disk, seen
// through the engine's one place for them: recorded in their order, and made to fail as a file
// system that lacks them fails. With the rules a save must keep in that order to be on the disk
// when it returns, and old or new at a power cut before.
#include "kestrom/src/save/DiskCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace diskcalls {

using Call = kestrom::DiskCalls::Call;

struct Event {
    Call call;
    QString path, to;
};

inline const char* NameOf(Call call) {
    switch (call) {
    case Call::Create:
        return "create";
    case Call::CreateUnnamed:
        return "create unnamed";
    case Call::Name:
        return "name";
    case Call::Rename:
        return "rename";
    case Call::Link:
        return "link";
    case Call::Remove:
        return "remove";
    case Call::MakeFolder:
        return "make folder";
    case Call::RemoveFolder:
        return "remove folder";
    case Call::SetMode:
        return "set mode";
    case Call::SyncFile:
        return "sync file";
    case Call::SyncWholeFile:
        return "sync whole file";
    case Call::SyncFolder:
        return "sync folder";
    }
    return "?";
}

// Records every call and answers for those it is told to fail, for its life; one at a time. It is
// put into the engine's own copy of the calls through `install` (the engine's
// SaveJournal::SetDiskSeam).
class Record {
public:
    using Install = void (*)(kestrom::DiskCalls::Seam);

    explicit Record(Install install) : install_(install) {
        Current() = this;
        install_(&Seen);
    }
    ~Record() {
        install_(nullptr);
        Current() = nullptr;
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Calls of this kind fail with the system's reason `error` (0: made again); with `name`, only
    // those whose file (the one renamed or linked to, else the one named) has that name, or begins
    // with what comes before a closing "*"; the first `spared` of those are made all the same.
    void Fail(Call call, int error, const QString& name = QString(), int spared = 0) {
        const std::lock_guard lock(mutex_);
        failing_[call] = {error, name, spared};
    }
    void Clear() {
        const std::lock_guard lock(mutex_);
        events_.clear();
    }
    std::vector<Event> Events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

private:
    static Record*& Current() {
        static Record* current = nullptr;
        return current;
    }
    static int Seen(Call call, const QString& path, const QString& to) {
        Record* record = Current();
        if (!record)
            return 0;
        const std::lock_guard lock(record->mutex_);
        // Paths as the rules compare them: without links on the way (a temporary folder's may
        // have one).
        const auto real = [](const QString& p) {
            if (p.isEmpty())
                return p;
            const QString folder = QFileInfo(QFileInfo(p).absolutePath()).canonicalFilePath();
            return folder.isEmpty() ? QDir::cleanPath(p)
                                    : folder + QLatin1Char('/') + QFileInfo(p).fileName();
        };
        record->events_.push_back({call, real(path), real(to)});
        const auto failing = record->failing_.find(call);
        if (failing == record->failing_.end())
            return 0;
        Failing& f = failing->second;
        const QString file = QFileInfo(to.isEmpty() ? path : to).fileName();
        const bool named = f.name.isEmpty() || file == f.name ||
                           (f.name.endsWith(QLatin1Char('*')) && file.startsWith(f.name.chopped(1)));
        if (!named)
            return 0;
        return f.spared-- > 0 ? 0 : f.error;
    }

    Install install_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    struct Failing {
        int error = 0;
        QString name;
        int spared = 0;
    };
    std::map<Call, Failing> failing_;
};

inline QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

inline bool IsStage(const QString& folder, const QString& bitmaps) {
    return FolderOf(folder) == bitmaps &&
           QFileInfo(folder).fileName().startsWith(QLatin1String(".kestrom-save-"));
}

// What in a save's calls breaks the rules of a save that lasts, for the world whose folder is
// `worldFolder` (no link on the way) and whose bitmaps folder is `bitmaps` there; empty when
// nothing does. The moves are the renames that give a file of the world's folder or its bitmaps
// folder its new name; the commit is the journal written, or taken away, after the last of them.
//  - Before the first move: the journal listing the moves is synced in its folder (the save's
//    folder in the bitmaps folder), that folder's name in the bitmaps folder, every old file kept
//    aside in its folder, and every folder made for the world (the world's, the bitmaps folder) in
//    the folder above it.
//  - Before the commit (or, with no journal, before the save returns): each folder a move went
//    into, synced after its last move.
//  - Before the save returns: the commit in its folder, and the old world file kept beside the
//    world taken away in its folder before the save's folder goes; a file written without a name
//    synced whole once it has one (else a check after a power cut takes it for a deleted file).
inline std::vector<std::string> BrokenRules(const std::vector<Event>& events, const QString& worldFolder,
                                            const QString& bitmaps) {
    std::vector<std::string> broken;
    const auto describe = [&](size_t i) {
        return "call " + std::to_string(i) + " (" + NameOf(events[i].call) + " " +
               events[i].path.toStdString() +
               (events[i].to.isEmpty() ? std::string() : " to " + events[i].to.toStdString()) + ")";
    };
    // Whether `folder` is synced between the calls `from` (after it) and `until` (before it).
    const auto syncedBetween = [&](const QString& folder, size_t from, size_t until) {
        for (size_t i = from + 1; i < until && i < events.size(); ++i)
            if (events[i].call == Call::SyncFolder && events[i].path == folder)
                return true;
        return false;
    };
    const auto isMove = [&](const Event& e) {
        if (e.call != Call::Rename)
            return false;
        const QString into = FolderOf(e.to);
        const QString name = QFileInfo(e.to).fileName();
        return (into == worldFolder || into == bitmaps) &&
               !name.startsWith(QLatin1String(".kestrom-save-")) && !name.endsWith(QLatin1String(".part"));
    };
    std::optional<size_t> firstMove, lastMove;
    for (size_t i = 0; i < events.size(); ++i)
        if (isMove(events[i])) {
            firstMove = firstMove.value_or(i);
            lastMove = i;
        }
    if (!firstMove) {
        broken.push_back("no file of the world was put in place");
        return broken;
    }
    // Before the first move.
    const auto require = [&](const QString& folder, size_t after, const std::string& what) {
        if (!syncedBetween(folder, after, *firstMove))
            broken.push_back(folder.toStdString() + " is not synced after " + what + ", " + describe(after) +
                             ", before the first file is put in place, " + describe(*firstMove));
    };
    std::optional<size_t> journal;
    for (size_t i = 0; i < *firstMove; ++i) {
        const Event& e = events[i];
        const QString folder = FolderOf(e.to.isEmpty() ? e.path : e.to);
        const bool inStage = IsStage(folder, bitmaps);
        const bool inOld =
            QFileInfo(folder).fileName() == QLatin1String("old") && IsStage(FolderOf(folder), bitmaps);
        if (e.call == Call::Rename && inStage && QFileInfo(e.to).fileName() == QLatin1String("journal"))
            journal = i;
        if (e.call == Call::MakeFolder && IsStage(e.path, bitmaps))
            require(bitmaps, i, "the save's folder was made");
        if (e.call == Call::MakeFolder &&
            (e.path == bitmaps || e.path == worldFolder || worldFolder.startsWith(e.path + QLatin1Char('/'))))
            require(FolderOf(e.path), i, "the folder was made");
        // A kept old file: a second name in the save's folder "old", or beside the world file.
        const bool keptWorld =
            folder == worldFolder && QFileInfo(e.to).fileName().endsWith(QLatin1String(".old"));
        if ((e.call == Call::Link || e.call == Call::Rename) && (inOld || keptWorld))
            require(folder, i, "an old file was kept");
    }
    // A save without pictures writes no journal: its one move is the world file's.
    const bool journaled =
        journal.has_value() || std::any_of(events.begin(), events.end(), [&](const Event& e) {
            return IsStage(FolderOf(e.path), bitmaps) || IsStage(e.path, bitmaps);
        });
    if (journaled && !journal)
        broken.push_back("no journal was written before the first file was put in place, " +
                         describe(*firstMove));
    if (journal)
        require(FolderOf(events[*journal].to), *journal, "the journal was written");
    // Between the last move and the commit.
    size_t commit = events.size();
    for (size_t i = *lastMove + 1; journaled && i < events.size(); ++i) {
        const Event& e = events[i];
        const QString name = QFileInfo(e.call == Call::Rename ? e.to : e.path).fileName();
        if ((e.call == Call::Rename || e.call == Call::Remove) && name == QLatin1String("journal") &&
            IsStage(FolderOf(e.call == Call::Rename ? e.to : e.path), bitmaps)) {
            commit = i;
            break;
        }
    }
    if (journaled && commit == events.size())
        broken.push_back("no commit after the last file was put in place, " + describe(*lastMove));
    std::map<QString, size_t> lastInto;
    for (size_t i = *firstMove; i <= *lastMove; ++i)
        if (isMove(events[i]))
            lastInto[FolderOf(events[i].to)] = i;
    for (const auto& [folder, last] : lastInto)
        if (!syncedBetween(folder, last, commit))
            broken.push_back(folder.toStdString() + " is not synced after its last new name, " +
                             describe(last) +
                             (journaled ? ", before the commit" : ", before the save returned"));
    // A file made without a name counted none when its bytes were synced: its status is synced
    // once it has its name.
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].call != Call::Name)
            continue;
        size_t renamed = i + 1;
        while (renamed < events.size() &&
               !(events[renamed].call == Call::Rename && events[renamed].path == events[i].path))
            ++renamed;
        bool synced = false;
        for (size_t k = renamed + 1; k < events.size() && !synced; ++k)
            synced = events[k].call == Call::SyncWholeFile && events[k].path == events[renamed].to;
        if (renamed == events.size() || !synced)
            broken.push_back("the status of the file named in " + describe(i) +
                             " is not synced once it has its name");
    }
    // After the commit.
    if (commit < events.size()) {
        const QString stage =
            FolderOf(events[commit].call == Call::Rename ? events[commit].to : events[commit].path);
        if (!syncedBetween(stage, commit, events.size()))
            broken.push_back(stage.toStdString() + " is not synced after the commit, " + describe(commit));
        // The old world file kept beside the world goes on the disk before the save's folder.
        size_t gone = commit + 1;
        while (gone < events.size() &&
               !(events[gone].call == Call::Remove &&
                 events[gone].path == QDir(stage).filePath(QStringLiteral("journal"))))
            ++gone;
        for (size_t i = commit + 1; i < gone && gone < events.size(); ++i)
            if (events[i].call == Call::Remove && FolderOf(events[i].path) == worldFolder &&
                QFileInfo(events[i].path).fileName().startsWith(QLatin1String(".kestrom-save-")) &&
                !syncedBetween(worldFolder, i, gone))
                broken.push_back(worldFolder.toStdString() + " is not synced after " + describe(i) +
                                 ", before the save's folder goes, " + describe(gone));
    }
    return broken;
}

inline std::string Listing(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events)
        if (e.call != Call::SyncFile && e.call != Call::SyncWholeFile)
            out += std::string(NameOf(e.call)) + " " + e.path.toStdString() +
                   (e.to.isEmpty() ? std::string() : " -> " + e.to.toStdString()) + "\n";
    return out;
}

} // namespace diskcalls
