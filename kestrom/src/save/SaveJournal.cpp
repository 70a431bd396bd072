#include "save/SaveJournal.h"

#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "base/PlainFile.h"
#include "save/DiskCalls.h"
#include "save/LockedFolder.h"
#include "save/PictureLookup.h"
#include "save/ReplacedFile.h"
#include "save/SaveFolderLock.h"
#include "save/SettledFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace {

const QString kPrefix = QStringLiteral(".kestrom-save-");
const QString kJournalName = QStringLiteral("journal");
const QString kOldFolder = QStringLiteral("old");
// A copy onto another file system is made under its name and this, then renamed.
const QString kPartial = QStringLiteral(".part");

SaveJournal::StepHook stepHook = nullptr;

qint64 Modified(const QFileInfo& info) {
    return info.lastModified().toMSecsSinceEpoch();
}

// A copy of `from` that takes the name `to` only when complete; false with the system's reason
// (a full disk, say) when it could not be made, and nothing left of it. Written unbuffered, so
// that the write that fails says why (a copy through buffers loses the cause of a short write).
bool CopyWhole(const QString& from, const QString& to, std::string& why) {
    constexpr qint64 kStep = qint64{1} << 20;
    const QString part = to + kPartial;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString().toStdString();
        return false;
    }
    std::error_code ec;
    const int fd = DiskCalls::Create(part, O_WRONLY | O_TRUNC, 0666, ec);
    if (fd < 0) {
        why = ec.message();
        return false;
    }
    QFile out;
    bool copied = out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    if (!copied)
        why = out.errorString().toStdString();
    QByteArray bytes;
    while (copied && !in.atEnd()) {
        bytes = in.read(kStep);
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError) {
            why = in.errorString().toStdString();
            copied = false;
        }
        for (qint64 at = 0; copied && at < bytes.size();) {
            const qint64 n = out.write(bytes.constData() + at, bytes.size() - at);
            if (n <= 0) {
                why = out.errorString().toStdString();
                copied = false;
            }
            at += n;
        }
    }
    out.close();
    // On the disk before it takes its name: a copy stands in for a file after a power cut.
    if (copied && !DiskCalls::SyncFile(fd, part, ec)) {
        why = ec.message();
        copied = false;
    }
    // The old file's permissions, where the file system keeps any: one that has none (FAT, many
    // shares) gives every file the same, and the copy has those.
    struct stat old {};
    if (copied && ::fstat(in.handle(), &old) == 0 && !DiskCalls::SetMode(fd, part, old.st_mode & 0777, ec) &&
        !DiskCalls::NotSupported(ec)) {
        why = ec.message();
        copied = false;
    }
    if (::close(fd) != 0 && copied) {
        why = std::strerror(errno);
        copied = false;
    }
    if (copied && !DiskCalls::Rename(part, to, ec)) {
        why = ec.message();
        copied = false;
    }
    if (!copied)
        DiskCalls::Remove(part, ec);
    return copied;
}

// A second name for the old file's contents: a hard link costs nothing; where none can be made (a
// file system without links), a copy.
bool KeepAside(const QString& from, const QString& to, std::string& why) {
    std::error_code ec;
    return DiskCalls::Link(from, to, ec) || CopyWhole(from, to, why);
}

// Whether two paths name the one file.
bool SameFile(const QString& a, const QString& b) {
#if defined(__unix__)
    struct stat first {};
    struct stat second {};
    return ::lstat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
#else
    std::error_code ec;
    return std::filesystem::equivalent(FileNames::Native(a), FileNames::Native(b), ec);
#endif
}

// Whether a move of a journal was made: its new file is no longer where it was written, or is
// there under both names. A rename writes the name in the target's folder and takes it out of the
// other; where a power cut finds only the first on the disk (file systems without a journal of
// their own write folders back in any order), the file has both names.
bool Moved(const QString& from, const QString& target) {
    return !QFileInfo::exists(from) || SameFile(from, target);
}

// The bytes of a journal, when it is a plain file that can be read whole.
bool ReadWhole(const QString& path, qint64 most, QByteArray& bytes, std::string& why) {
    PlainFile journal(path, PlainFile::Links::Refuse, most);
    switch (journal.Refused()) {
    case PlainFile::Refusal::None:
        break;
    case PlainFile::Refusal::NotPlain:
        why = "the journal is not a plain file";
        return false;
    case PlainFile::Refusal::TooLarge:
        why = "the journal is larger than any a save writes";
        return false;
    default:
        why = "the journal cannot be opened: " + journal.Why();
        return false;
    }
    if (!journal.ReadWhole(bytes)) {
        why = "the journal changed while it was read";
        return false;
    }
    return true;
}

// Whether a path a journal names may be acted on: a plain name in one of the folders given, and
// there either nothing yet, a regular file, or a link to one of those folders. Anything else (a
// folder, a device, a FIFO, a link leading out) is refused with the reason.
// The world file may be a link of the user's: it is named by its place, and where it leads is
// looked at when it is put back (RollBack).
bool Acceptable(const QString& path, const QStringList& folders, bool linkAllowed, std::string& why) {
    const QFileInfo info(path);
    if (!folders.contains(info.absolutePath())) {
        why = "lies outside the world's folder and its bitmaps folder";
        return false;
    }
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(FileNames::Native(path), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (ec) {
        why = "cannot be examined: " + ec.message();
        return false;
    }
    if (std::filesystem::is_symlink(status) && linkAllowed)
        return true;
    if (std::filesystem::is_symlink(status)) {
        const QString real = info.canonicalFilePath();
        bool inside = false;
        for (const QString& folder : folders) {
            const QString realFolder = QFileInfo(folder).canonicalFilePath();
            inside = inside || (!real.isEmpty() && !realFolder.isEmpty() &&
                                QFileInfo(real).absolutePath() == realFolder && QFileInfo(real).isFile());
        }
        if (!inside)
            why = "is a link that leads out of the world's folder";
        return inside;
    }
    if (!std::filesystem::is_regular_file(status)) {
        why = "is not a regular file";
        return false;
    }
    return true;
}

} // namespace

SaveJournal::SaveJournal(QString bitmapsFolder, QString world, Lasting lasting)
    : folder_(std::move(bitmapsFolder)), world_(std::move(world)), lasting_(lasting) {}

SaveJournal::~SaveJournal() {
    if (!done_)
        Restore();
    Clear();
}

void SaveJournal::SetStepHook(StepHook hook) {
    stepHook = hook;
}

void SaveJournal::SetDiskSeam(DiskCalls::Seam seam) {
    DiskCalls::SetSeam(seam);
}

void SaveJournal::Step() {
    ++step_;
    if (stepHook)
        stepHook(step_);
}

QString SaveJournal::WorldStagePathOf(const QString& stageFolder, const QString& filesFolder) {
    return filesFolder + QLatin1Char('/') + QFileInfo(stageFolder).fileName() + QStringLiteral(".world");
}

QString SaveJournal::KeptWorldPathOf(const QString& stageFolder, const QString& filesFolder) {
    return filesFolder + QLatin1Char('/') + QFileInfo(stageFolder).fileName() + QStringLiteral(".old");
}

QString SaveJournal::FilesFolderOf(const QString& place) {
    return QFileInfo(RealTarget(place)).absolutePath();
}

QString SaveJournal::WorldFolderOf(const QString& stageFolder) {
    // The bitmaps folder lies in the world's folder.
    return QFileInfo(QFileInfo(stageFolder).absolutePath()).absolutePath();
}

bool SaveJournal::Open(std::string& error) {
    const QFileInfo info(folder_);
    if (info.exists() && !info.isDir()) {
        error = "a file named bitmaps is in the way in " + info.absolutePath().toStdString();
        return false;
    }
    createdFolder_ = !info.exists();
    std::error_code made;
    if (createdFolder_ && !DiskCalls::MakePath(folder_, made)) {
        error = "cannot create " + folder_.toStdString() + ": " + made.message();
        return false;
    }
    // The new world file is written, and the old one kept, beside the file it replaces: where a
    // link leads, on that file system, so that each is put in place by one rename.
    const QString filesFolder = FilesFolderOf(world_);
    if (!QFileInfo(filesFolder).isDir()) {
        error = "the world file " + world_.toStdString() + " leads to " + RealTarget(world_).toStdString() +
                ", in no folder";
        RemoveMadeFolder();
        return false;
    }
    // Everything is named by the real paths of its folders (the links on the way followed): the
    // bitmaps folder may be shared with other world folders through links, and its journal must
    // name the same files whichever of them a recovery starts from.
    filesFolder_ = QFileInfo(filesFolder).canonicalFilePath();
    place_ = QFileInfo(QFileInfo(world_).absolutePath()).canonicalFilePath() + QLatin1Char('/') +
             QFileInfo(world_).fileName();
    stage_ = LockedFolder::Make(QFileInfo(folder_).canonicalFilePath(), kPrefix, error);
    if (!stage_) {
        RemoveMadeFolder();
        return false;
    }
    DiskCalls::MakeFolder(QDir(stage_->Path()).filePath(kOldFolder), 0777, made);
    // The journal names the world before anything is written beside it, and until the folder
    // goes: a recovery from any folder then finds what the save left there.
    if (!WriteJournal(error)) {
        stage_->Remove();
        stage_.reset();
        RemoveMadeFolder();
        return false;
    }
    done_ = false;
    Step();
    return true;
}

QString SaveJournal::StagePath(const std::string& name) {
    names_.push_back(QString::fromStdString(name));
    return QDir(stage_->Path()).filePath(names_.back());
}

void SaveJournal::Synced() {
    synced_.insert(names_.begin(), names_.end());
}

QString SaveJournal::StageFolder() const {
    return stage_ ? stage_->Path() : QString();
}

QString SaveJournal::WorldStagePath() const {
    return stage_ ? WorldStagePathOf(stage_->Path(), filesFolder_) : QString();
}

bool SaveJournal::Adopt(const QString& file, const std::string& name, std::string& error) {
    const QString plain = QString::fromStdString(name);
    if (!stage_ ||
        (!plain.isEmpty() && (plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\')) ||
                              plain == QStringLiteral(".") || plain == QStringLiteral("..")))) {
        error = "\"" + name + "\" is not a plain file name";
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        error = "cannot read " + file.toStdString() + ": not a file";
        return false;
    }
    if (!plain.isEmpty() && std::find(names_.begin(), names_.end(), plain) != names_.end()) {
        error = "\"" + name + "\" was handed over twice";
        return false;
    }
    const QString to = plain.isEmpty() ? WorldStagePath() : QDir(stage_->Path()).filePath(plain);
    // A file this program synced (a bitmap a save wrote aside) is on the disk in its new place too.
    const bool synced = !plain.isEmpty() && SettledFiles::Known(file);
    std::error_code ec;
    DiskCalls::Rename(file, to, ec);
    if (ec == std::errc::cross_device_link) {
        // The new file goes onto the file system of the one it replaces, where a rename puts it
        // in place in one step; a copy there first.
        std::string why;
        if (!CopyWhole(file, to, why)) {
            error = "cannot copy " + file.toStdString() + " to " + to.toStdString() + ": " + why;
            return false;
        }
        ec.clear();
        std::error_code ignored;
        DiskCalls::Remove(file, ignored);
    }
    if (ec) {
        error = "cannot move " + file.toStdString() + " to " + to.toStdString() + ": " + ec.message();
        return false;
    }
    if (!plain.isEmpty())
        names_.push_back(plain);
    if (synced)
        synced_.insert(plain);
    return true;
}

bool SaveJournal::WriteJournal(std::string& error) const {
    const QDir stage(stage_->Path());
    QJsonArray list;
    for (const Move& m : moves_)
        list.append(QJsonObject{{QStringLiteral("from"), stage.relativeFilePath(m.from)},
                                {QStringLiteral("to"), stage.relativeFilePath(m.to)},
                                {QStringLiteral("kept"), stage.relativeFilePath(m.kept)},
                                {QStringLiteral("size"), m.size},
                                {QStringLiteral("modified"), m.modified},
                                {QStringLiteral("existed"), m.existed.value_or(true)}});
    // Named from the start: a temporary name left by a killed save goes with its folder.
    ReplacedFile file(stage.filePath(kJournalName), ReplacedFile::Naming::Named);
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("world"), stage.relativeFilePath(place_)},
                                  {QStringLiteral("moves"), list}})
            .toJson();
    // Recovery refuses a journal larger than this as no save's; no save writes one.
    if (bytes.size() > kMostJournalBytes) {
        error = "too many files for one save's journal in " + folder_.toStdString();
        return false;
    }
    // Its folder is synced with the others whose names the save relies on.
    std::string why;
    if (!file.Open(why) || file.File().write(bytes) != bytes.size() || !file.Commit(false, why)) {
        error = "cannot write the save's journal in " + folder_.toStdString() + ": " +
                (why.empty() ? file.File().errorString().toStdString() : why);
        return false;
    }
    return true;
}

bool SaveJournal::Replace(std::string& error) {
    const QDir stage(stage_->Path());
    moves_.clear();
    // A name chosen while the world was written aside that another save has taken since is not
    // replaced, nor one the save left as the folder held it: its file is that save's picture.
    if (chosen_ && !chosen_->AllUnchanged(folder_, error)) {
        Restore();
        return false;
    }
    int n = 0;
    // Each old file is kept aside on its own file system, where it can be renamed back: a
    // bitmap's in this save's folder of the bitmaps folder, the world file's beside it.
    auto plan = [&](const QString& from, const QString& to, const QString& kept, bool world) {
        const QFileInfo info(from);
        Move m{from, to, kept, info.size(), Modified(info), std::nullopt, world};
        m.existed = QFileInfo::exists(Target(m));
        moves_.push_back(std::move(m));
    };
    // The bitmaps folder where it really lies, as the journal names it.
    const QString bitmapsFolder = QFileInfo(stage_->Path()).absolutePath();
    const QDir bitmaps(bitmapsFolder);
    for (const QString& name : names_)
        plan(stage.filePath(name), bitmaps.filePath(name),
             stage.filePath(kOldFolder + QLatin1Char('/') + QString::number(++n)), false);
    plan(WorldStagePath(), place_, KeptWorldPathOf(stage_->Path(), filesFolder_), true);
    Step();
    // Every old file is kept before the journal lists the moves: a journal on the disk never
    // names a kept file that is not there. Where a step fails, the files kept so far go with
    // the save's folder.
    bool keptBitmaps = false, keptWorld = false;
    for (const Move& m : moves_) {
        std::string why;
        if (*m.existed && !KeepAside(Target(m), m.kept, why)) {
            error = "cannot keep the old " + Target(m).toStdString() + " aside: " + why;
            Restore();
            return false;
        }
        if (*m.existed)
            (m.world ? keptWorld : keptBitmaps) = true;
    }
    if (!WriteJournal(error)) {
        Restore();
        return false;
    }
    // The journal and the kept files on the disk, with the names of the save's folder and of the
    // new files, before the first old file is replaced: whatever of the moves reaches the disk
    // then, the journal that takes them back is there.
    if (!SyncFolders({stage.path(), keptBitmaps ? stage.filePath(kOldFolder) : QString(), bitmapsFolder,
                      keptWorld ? filesFolder_ : QString()},
                     error)) {
        Restore();
        return false;
    }
    Step();
    for (const Move& m : moves_) {
        const QString target = Target(m);
        // The journal says whether an old file is kept: one that came or went since must not
        // be replaced unkept, nor a kept one be looked for in vain.
        if (QFileInfo::exists(target) != m.existed.value_or(true)) {
            error = target.toStdString() + " came or went while the world was saved";
            Restore();
            return false;
        }
        // rename(2) replaces the target in one step: there is no moment without a file.
        std::error_code ec;
        if (!DiskCalls::Rename(m.from, target, ec)) {
            error = "cannot write " + target.toStdString() + ": " + ec.message();
            Restore();
            return false;
        }
        Step();
    }
    // Every new name on the disk before the journal that could take it back goes.
    if (!SyncFolders({names_.empty() ? QString() : bitmapsFolder, filesFolder_}, error)) {
        Restore();
        return false;
    }
    return true;
}

bool SaveJournal::Commit(std::string& error) {
    if (done_)
        return true;
    // The new bitmaps known to be on the disk before they went in place: a later save that finds
    // one unchanged leaves it as it is.
    for (const Move& m : moves_)
        if (!m.world && synced_.count(QFileInfo(m.to).fileName()) != 0)
            SettledFiles::Note(m.to);
    // A journal that lists no move commits the save and still names the world, beside which the
    // old world file kept goes next. One that cannot be written (a full disk) goes instead: the
    // save stands all the same.
    moves_.clear();
    std::string unwritten;
    if (!WriteJournal(unwritten)) {
        std::error_code ignored;
        DiskCalls::Remove(QDir(stage_->Path()).filePath(kJournalName), ignored);
    }
    // The commit on the disk before the save answers: a power cut after it must not take the
    // save back. Where it cannot be, the new files stand all the same, and the save says so.
    const bool committed = SyncFolders({stage_->Path()}, error);
    done_ = true;
    Step();
    Clear();
    return committed;
}

bool SaveJournal::SyncFolders(const QStringList& folders, std::string& error) const {
    return lasting_ == Lasting::Scratch || DiskCalls::SyncFolders(folders, error);
}

void SaveJournal::RemoveMadeFolder() {
    std::error_code ignored;
    if (createdFolder_)
        DiskCalls::RemoveFolder(folder_, ignored);
}

void SaveJournal::Restore() {
    QStringList changed;
    std::string unsynced;
    if (stage_ &&
        (!RollBack(moves_, QFileInfo(place_).absolutePath(), changed) || !SyncFolders(changed, unsynced))) {
        // An old file that could not be put back stays where it is kept, with the journal, and
        // the next load or save of the folder tries again; so does the journal of old files put
        // back whose names may not be on the disk yet.
        if (!unsynced.empty())
            EngineLog::Get().Add(unsynced);
        std::error_code ignored;
        DiskCalls::Remove(WorldStagePath(), ignored);
        stage_.reset();
    }
    moves_.clear();
    done_ = true;
    Clear();
    RemoveMadeFolder();
}

void SaveJournal::Clear() {
    if (!stage_)
        return;
    Discard(*stage_, {filesFolder_}, lasting_);
    stage_.reset();
}

void SaveJournal::Discard(LockedFolder& stage, QStringList filesFolders, Lasting lasting) {
    filesFolders << WorldFolderOf(stage.Path());
    QStringList changed;
    for (const QString& folder : filesFolders)
        for (const QString& own : OwnFilesBeside(stage.Path(), folder))
            if (std::error_code ignored;
                (QFileInfo::exists(own) || QFileInfo(own).isSymLink()) && DiskCalls::Remove(own, ignored))
                changed << folder;
    // Its files beside the world gone on the disk before the folder that names them goes: else a
    // power cut could leave them there for good, with nothing to say whose they are. Where that
    // cannot be, the folder stays for the next recovery to clear.
    if (std::string unsynced; lasting == Lasting::Durable && !DiskCalls::SyncFolders(changed, unsynced)) {
        EngineLog::Get().Add("the save folder " + QDir::toNativeSeparators(stage.Path()).toStdString() +
                             " is kept for now: " + unsynced);
        return;
    }
    stage.Remove();
}

QStringList SaveJournal::OwnFilesBeside(const QString& stageFolder, const QString& filesFolder) {
    // Each is named after the save's folder, whose unique name the save held locked: no other
    // file has such a name. A copy onto another file system is made under ".part" first.
    const QString world = WorldStagePathOf(stageFolder, filesFolder);
    const QString kept = KeptWorldPathOf(stageFolder, filesFolder);
    return {world, world + kPartial, kept, kept + kPartial};
}

QStringList SaveJournal::LinkedFilesFolders(const QString& worldFolder) {
    // A save killed before its journal was written, or after it was gone, says nothing of where
    // it wrote: its world files lie beside the file one of the folder's links leads to.
    QStringList folders;
    const QFileInfoList entries = QDir(worldFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        if (entry.isSymLink()) {
            const QString folder = FilesFolderOf(entry.absoluteFilePath());
            if (folder != worldFolder && !folders.contains(folder))
                folders << folder;
        }
    return folders;
}

QString SaveJournal::RealTarget(const QString& place) {
    // A world file that is a link is written where the link leads, as a single file's save does.
    QString world = QFileInfo(place).absoluteFilePath();
    for (int depth = 0; depth < 16 && QFileInfo(world).isSymLink(); ++depth)
        world = QFileInfo(world).symLinkTarget();
    return world;
}

QString SaveJournal::Target(const Move& m) {
    return m.world ? RealTarget(m.to) : m.to;
}

bool SaveJournal::Ours(const Move& m, const QString& target) {
    const QFileInfo info(target);
    return info.isFile() && info.size() == m.size && Modified(info) == m.modified;
}

bool SaveJournal::Replayable(const std::vector<Move>& moves, std::string& refused) {
    for (const Move& m : moves) {
        const QString target = Target(m);
        if (!Moved(m.from, target) || !Ours(m, target) || m.existed == false || QFileInfo::exists(m.kept))
            continue;
        // The save's new file stands where an old one was (or may have been, in an earlier save's
        // journal), and that old file is gone: undoing the rest would leave a mix, removing the
        // new one would lose both.
        refused = "the old " + QDir::toNativeSeparators(target).toStdString() + " is not kept as " +
                  QDir::toNativeSeparators(m.kept).toStdString();
        return false;
    }
    return true;
}

QString SaveJournal::Standing(const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        const QString target = Target(m);
        if (m.world && Moved(m.from, target) && Ours(m, target) && !QFileInfo::exists(m.kept))
            return target;
    }
    return QString();
}

bool SaveJournal::RollBack(const std::vector<Move>& moves, const QString& worldFolder, QStringList& changed) {
    bool allBack = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        std::error_code ec;
        const QString to = Target(*it);
        if (!Moved(it->from, to)) {
            // Never moved: the target is the old file still.
            DiskCalls::Remove(it->from, ec);
            continue;
        }
        const QFileInfo target(to);
        const bool ours = Ours(*it, to);
        if (target.exists() && !ours)
            continue; // replaced by someone else since: theirs stays
        // Where a world file's link leads out of its folder, only the save's own file there is
        // acted on: a journal never makes a file outside.
        if (it->world && !ours && target.absolutePath() != worldFolder)
            continue;
        if (QFileInfo::exists(it->kept)) {
            if (DiskCalls::Rename(it->kept, to, ec)) {
                changed << target.absolutePath();
            } else {
                allBack = false;
                EngineLog::Get().Add("the old " + QDir::toNativeSeparators(to).toStdString() +
                                     " could not be put back (" + ec.message() + "); it is kept as " +
                                     QDir::toNativeSeparators(it->kept).toStdString());
            }
        } else if (ours && it->existed == false) {
            // A new file that replaced none goes. A recovery never comes here for a world file: a
            // save whose world file stands, its old one not kept, stands whole (Standing).
            if (DiskCalls::Remove(to, ec))
                changed << target.absolutePath();
        } else if (ours) {
            // Its old file is not kept (Replayable refuses such a journal before anything moves).
            EngineLog::Get().Add("the old " + QDir::toNativeSeparators(to).toStdString() +
                                 " is not kept; the new one stays");
        }
    }
    return allBack;
}

SaveJournal::Journal SaveJournal::ReadJournal(const QString& stage, std::vector<Move>& moves, QString& world,
                                              std::string& refused) {
    const QString path = QDir(stage).filePath(kJournalName);
    std::error_code ec;
    const auto kind = std::filesystem::symlink_status(FileNames::Native(path), ec).type();
    if (kind == std::filesystem::file_type::not_found)
        return Journal::None;
    // A save writes its journal whole in one rename: anything else is no save's journal, and
    // what it keeps is not thrown away as if it listed no move.
    QByteArray bytes;
    if (kind != std::filesystem::file_type::regular) {
        refused = "the journal is not a plain file";
        return Journal::Refused;
    }
    if (!ReadWhole(path, kMostJournalBytes, bytes, refused))
        return Journal::Refused;
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    const QJsonValue listed = document.object().value(QStringLiteral("moves"));
    if (parsed.error != QJsonParseError::NoError || !document.isObject() || !listed.isArray()) {
        refused =
            "the journal cannot be read whole" + (parsed.error != QJsonParseError::NoError
                                                      ? " (" + parsed.errorString().toStdString() +
                                                            " at byte " + std::to_string(parsed.offset) + ")"
                                                      : std::string());
        return Journal::Refused;
    }
    const QJsonArray list = listed.toArray();
    // A journal comes from the folder, which may have come from anyone: it may name nothing but
    // the save's own files and plain files of the world's folder and its bitmaps folder.
    QString bitmaps = QFileInfo(stage).absolutePath();
    QString worldFolder = QFileInfo(bitmaps).absolutePath();
    QString base = stage;
    const QJsonValue named = document.object().value(QStringLiteral("world"));
    if (!named.isUndefined()) {
        // It names the world it was written for, and every file, from where the save's folder
        // really lies: the world may be one of another folder whose bitmaps folder leads here.
        // That folder's real path, and its bitmaps folder leading here, is all it may be.
        bitmaps = QFileInfo(bitmaps).canonicalFilePath();
        base = bitmaps + QLatin1Char('/') + QFileInfo(stage).fileName();
        const QString relative = named.toString();
        world = QDir::cleanPath(QDir(base).filePath(relative));
        worldFolder = QFileInfo(world).absolutePath();
        std::string why;
        if (!named.isString() || relative.isEmpty() || QDir::isAbsolutePath(relative) || bitmaps.isEmpty() ||
            QFileInfo(worldFolder).canonicalFilePath() != worldFolder ||
            QFileInfo(PictureLookup::BitmapsFolderOf(world)).canonicalFilePath() != bitmaps) {
            refused = QStringLiteral("\"%1\" is no world of a folder whose bitmaps folder this is")
                          .arg(relative)
                          .toStdString();
            return Journal::Refused;
        }
        if (!Acceptable(world, {worldFolder}, true, why)) {
            refused = QStringLiteral("\"%1\" ").arg(relative).toStdString() + why;
            return Journal::Refused;
        }
    }
    const QDir dir(base);
    const QString old = dir.filePath(kOldFolder);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(FileNames::Native(old), ec))) {
        refused = QDir::toNativeSeparators(old).toStdString() + " is a link";
        return Journal::Refused;
    }
    const auto place = [&](const QJsonObject& o, const char* key, const QStringList& folders,
                           bool linkAllowed, QString& path) {
        const QString named = o.value(QLatin1String(key)).toString();
        std::string why;
        if (named.isEmpty() || QDir::isAbsolutePath(named))
            why = "is not a name relative to the journal";
        path = QDir::cleanPath(dir.filePath(named));
        if (why.empty() && Acceptable(path, folders, linkAllowed, why))
            return true;
        refused = QStringLiteral("\"%1\" ").arg(named).toStdString() + why;
        return false;
    };
    const QString worldName = QFileInfo(stage).fileName() + QStringLiteral(".world");
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const auto whole = [&o](const char* key) {
            const QJsonValue value = o.value(QLatin1String(key));
            return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
        };
        if (!v.isObject() || !o.value(QStringLiteral("from")).isString() ||
            !o.value(QStringLiteral("to")).isString() || !o.value(QStringLiteral("kept")).isString() ||
            !whole("size") || !whole("modified") ||
            !(o.value(QStringLiteral("existed")).isUndefined() ||
              o.value(QStringLiteral("existed")).isBool())) {
            refused = "the journal lists a move without its fields";
            return Journal::Refused;
        }
        const auto notOurs = [&](const char* key) {
            refused = QStringLiteral("\"%1\" is not a file of the save")
                          .arg(o.value(QLatin1String(key)).toString())
                          .toStdString();
            return Journal::Refused;
        };
        Move m;
        // The world file: its place in the world's folder, its new and old files beside the file
        // that place leads to (or beside the place, as earlier saves wrote them).
        m.world =
            QFileInfo(QDir::cleanPath(dir.filePath(o.value(QStringLiteral("from")).toString()))).fileName() ==
            worldName;
        if (m.world) {
            if (!place(o, "to", {worldFolder}, true, m.to))
                return Journal::Refused;
            if (!world.isEmpty() && m.to != world)
                return notOurs("to");
            QStringList filesFolders{worldFolder};
            if (const QString linked = FilesFolderOf(m.to); linked != worldFolder)
                filesFolders << linked << QFileInfo(linked).canonicalFilePath();
            if (!place(o, "from", filesFolders, false, m.from) ||
                !place(o, "kept", filesFolders, false, m.kept))
                return Journal::Refused;
            const QString files = QFileInfo(m.from).absolutePath();
            if (m.from != WorldStagePathOf(stage, files))
                return notOurs("from");
            if (m.kept != KeptWorldPathOf(stage, files))
                return notOurs("kept");
        } else {
            // In the world's folder the save writes one file of its own: the new world file.
            if (!place(o, "from", {dir.path(), worldFolder}, false, m.from))
                return Journal::Refused;
            if (QFileInfo(m.from).absolutePath() == worldFolder)
                return notOurs("from");
            if (!place(o, "to", {bitmaps, worldFolder}, false, m.to) ||
                !place(o, "kept", {old, worldFolder}, false, m.kept))
                return Journal::Refused;
            if (QFileInfo(m.kept).absolutePath() == worldFolder &&
                m.kept != KeptWorldPathOf(stage, worldFolder))
                return notOurs("kept");
        }
        m.size = o.value(QStringLiteral("size")).toInteger();
        m.modified = o.value(QStringLiteral("modified")).toInteger();
        if (o.value(QStringLiteral("existed")).isBool())
            m.existed = o.value(QStringLiteral("existed")).toBool();
        moves.push_back(std::move(m));
    }
    return Journal::Read;
}

std::vector<SaveJournal::Left> SaveJournal::Recover(const QString& bitmapsFolder) {
    // The lock a killed save held over the folder goes with it.
    SaveFolderLock::RemoveAbandoned(bitmapsFolder);
    std::vector<Left> left;
    const auto leave = [&left](const QString& stage, Left::Kind kind, const std::string& why) {
        left.push_back({QDir::toNativeSeparators(stage), kind});
        EngineLog::Get().Add("the save folder " + left.back().folder.toStdString() +
                             (kind == Left::Refused ? " was not replayed: " : " was left as it is: ") + why);
    };
    for (const QFileInfo& dir : LockedFolder::Named(bitmapsFolder, kPrefix)) {
        const QString stage = dir.absoluteFilePath();
        LockedFolder::Refusal claim = LockedFolder::Refusal::None;
        // It is held until only the lock file is left, so no save can take the folder meanwhile.
        const auto folder = LockedFolder::Claim(stage, claim);
        if (claim == LockedFolder::Refusal::InUse)
            continue; // a save still running
        if (!folder) {
            // Not what a save makes, and never opened.
            const bool lock =
                claim == LockedFolder::Refusal::LockNotPlain || claim == LockedFolder::Refusal::LockTooLarge;
            leave(stage,
                  claim == LockedFolder::Refusal::Link ? Left::NotTakenBack
                  : lock                               ? Left::SaveLockRefused
                                                       : Left::Refused,
                  LockedFolder::Reason(claim));
            continue;
        }
        std::string refused;
        std::vector<Move> moves;
        QString world;
        const Journal journal = ReadJournal(stage, moves, world, refused);
        if (journal == Journal::Refused || (journal == Journal::Read && !Replayable(moves, refused))) {
            // Not replayed, and left as it is for the user to look at.
            leave(stage, Left::Refused, refused);
            continue;
        }
        // The folder of the world the save was for: this one, or another that shares its bitmaps
        // folder through a link (a journal of an earlier version names none).
        const QString here = QFileInfo(bitmapsFolder).absolutePath();
        const QString worldFolder = world.isEmpty() ? here : QFileInfo(world).absolutePath();
        if (const QString standing = journal == Journal::Read ? Standing(moves) : QString();
            !standing.isEmpty()) {
            // Its journal says the save made that file where none was, but a journal comes with the
            // folder: whatever it says, a whole world file a save put in place is never removed
            // where no old one is kept to take its place, in the world's folder or where its link
            // leads, for it may be the world's only copy. The save stands instead, whole: its world
            // file is the last file it puts in place, so every bitmap is in place too.
            EngineLog::Get().Add("the save folder " + QDir::toNativeSeparators(stage).toStdString() +
                                 " is not taken back: no old world file is kept in place of " +
                                 QDir::toNativeSeparators(standing).toStdString() + "; the save stands");
        } else if (QStringList changed; journal == Journal::Read && !RollBack(moves, worldFolder, changed)) {
            continue; // what could not be put back stays kept, and its journal with it
        }
        // Whatever the save and its taking back left in place is on the disk before the journal
        // goes: the killed save's own renames may not be there yet either.
        QStringList targets;
        for (const Move& m : moves)
            targets << QFileInfo(Target(m)).absolutePath();
        if (std::string unsynced; !DiskCalls::SyncFolders(targets, unsynced)) {
            EngineLog::Get().Add("the save folder " + QDir::toNativeSeparators(stage).toStdString() +
                                 " is kept for now: " + unsynced);
            continue;
        }
        QStringList filesFolders = LinkedFilesFolders(here);
        if (!world.isEmpty())
            filesFolders << worldFolder << FilesFolderOf(world);
        for (const Move& m : moves)
            if (m.world && !filesFolders.contains(QFileInfo(m.from).absolutePath()))
                filesFolders << QFileInfo(m.from).absolutePath();
        Discard(*folder, filesFolders, Lasting::Durable);
    }
    return left;
}

} // namespace kestrom
