/*
 * Records what a bitmaps folder holds under a set of file names, and later tells whether that is
 * still so. Of takes the record through Holding; Note keeps it by world file and Take hands it out
 * once. Unchanged runs Holding again over the recorded folder and compares the two results file by
 * file with Same. The kept records are shared by the whole process and are reached under one
 * mutex.
 */
#include "save/ChosenBitmapNames.h"

#include "base/Crc32.h"
#include "base/FileStatus.h"
#include "base/PlainFile.h"
#include "pictures/BitmapFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace kestrom {

namespace {

// Never deleted, like the map below, so both can still be used while other static objects are
// being destroyed at exit.
std::mutex& Mutex() {
    static auto* const m = new std::mutex;
    return *m;
}

std::map<QString, ChosenBitmapNames>& Noted() {
    static auto* const noted = new std::map<QString, ChosenBitmapNames>;
    return *noted;
}

// A digest of the plain file's bytes; none when it cannot be read whole.
std::optional<uint32_t> DigestOf(const QString& path) {
    PlainFile file(path, PlainFile::Links::Refuse);
    QByteArray bytes;
    if (!file.IsOpen() || !file.ReadWhole(bytes))
        return std::nullopt;
    return Crc32::Of(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

} // namespace

std::map<QString, std::vector<ChosenBitmapNames::Entry>>
ChosenBitmapNames::Holding(const QString& bitmapsFolder, const FolderFiles::ByEngineName& entries,
                           const std::vector<QString>& names, bool digests) {
    std::map<QString, std::vector<Entry>> held;
    const QDir folder(bitmapsFolder);
    for (const QString& name : names) {
        const QString lower = name.toLower();
        // A name chosen for several bitmaps (a file they share) is looked at once.
        const auto [place, first] = held.try_emplace(lower);
        if (!first)
            continue;
        std::vector<Entry>& under = place->second;
        const auto it = entries.find(BitmapFiles::WithoutPictureExtension(lower));
        // The name keeps its empty list, which records that it was free; a file found there later
        // then counts as a change.
        if (it == entries.end())
            continue;
        for (const FolderFiles::Present& e : it->second) {
            // The entries are grouped by name without the picture extension, so files of the same
            // stem can turn up here with another extension.
            if (e.lower != lower)
                continue;
            Entry entry{e.name, false, {}, std::nullopt};
#if defined(__unix__)
            // The clock is read before the status, so a change made between the two cannot seem
            // older than the moment noted. lstat describes a link itself, not the file it leads
            // to; if it fails, the entry stays not plain, with an empty status.
            const int64_t takenAt = FileStatus::Now();
            struct stat st {};
            if (::lstat(QFile::encodeName(folder.filePath(e.name)).constData(), &st) == 0) {
                entry.plain = S_ISREG(st.st_mode);
                entry.noted = FileFacts::Noted::At(FileStatus::Of(st), takenAt);
            }
#else
            const QFileInfo info(folder.filePath(e.name));
            entry.plain = info.isFile() && !info.isSymLink();
            entry.noted.status.size = info.size();
            entry.noted.status.modified = info.lastModified().toMSecsSinceEpoch();
#endif
            // Reading a whole file is kept for the case where its status alone may not show a
            // later change.
            if (digests && entry.plain && !entry.noted.settled)
                entry.digest = DigestOf(folder.filePath(e.name));
            under.push_back(std::move(entry));
        }
        // Several files can share a name but for letter case; a fixed order lets Unchanged compare
        // the lists pair by pair, however the folder listed them.
        std::sort(under.begin(), under.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }
    return held;
}

// Goes from the cheapest evidence to the dearest: name and kind, then status, then the bytes. A
// plain file whose digest is needed but could not be taken, then or now, counts as changed.
bool ChosenBitmapNames::Same(const QString& folder, const Entry& then, const Entry& now) {
    if (then.name != now.name || then.plain != now.plain)
        return false;
    if (then.noted.Vouches(now.noted.status))
        return true;
    if (then.noted.status != now.noted.status)
        return false;
    // The same status, taken too soon after the file's change to tell a later one: its bytes tell.
    // Anything but a plain file is never read: only its status tells.
    return !then.plain || (then.digest && then.digest == DigestOf(QDir(folder).filePath(then.name)));
}

ChosenBitmapNames ChosenBitmapNames::Of(const QString& bitmapsFolder,
                                        const FolderFiles::ByEngineName& entries,
                                        const std::vector<QString>& names) {
    ChosenBitmapNames chosen;
    chosen.folder_ = bitmapsFolder;
    chosen.held_ = Holding(bitmapsFolder, entries, names, true);
    return chosen;
}

bool ChosenBitmapNames::Unchanged(const QString& bitmapsFolder, const std::vector<QString>& names,
                                  std::string& why) const {
    std::vector<QString> chosen;
    for (const QString& name : names)
        if (held_.count(name.toLower()) != 0)
            chosen.push_back(name);
    // When none of the names was chosen, the folder does not matter and the answer is true.
    if (!chosen.empty() && Key(bitmapsFolder) != Key(folder_)) {
        why = "the pictures were named in " + QDir::toNativeSeparators(folder_).toStdString() +
              ", but the world's bitmaps folder is now " +
              QDir::toNativeSeparators(bitmapsFolder).toStdString() + "; nothing was replaced";
        return false;
    }
    // No digests are taken here: Same reads a file's present bytes itself, and only when the
    // status leaves the question open.
    const std::map<QString, std::vector<Entry>> now =
        Holding(folder_, *FolderFiles::Entries({folder_}).front().present, chosen, false);
    // Neither lookup can fail: chosen holds only names found in held_, and Holding makes an entry
    // for each name it is given.
    for (const QString& name : chosen) {
        const std::vector<Entry>& then = held_.at(name.toLower());
        const std::vector<Entry>& found = now.at(name.toLower());
        // The sizes are compared first because equal walks the second list by the length of the
        // first. A name that was free and now has a file gives 0 against 1.
        if (then.size() == found.size() &&
            std::equal(then.begin(), then.end(), found.begin(),
                       [&](const Entry& a, const Entry& b) { return Same(folder_, a, b); }))
            continue;
        why = QDir::toNativeSeparators(QDir(folder_).filePath(name)).toStdString() +
              " changed after the world was written aside (another save wrote it meanwhile); nothing "
              "was replaced";
        return false;
    }
    return true;
}

bool ChosenBitmapNames::AllUnchanged(const QString& bitmapsFolder, std::string& why) const {
    std::vector<QString> names;
    names.reserve(held_.size());
    for (const auto& [name, entries] : held_)
        names.push_back(name);
    return Unchanged(bitmapsFolder, names, why);
}

// Only the folder is resolved, not the last part, so a world file that does not exist yet has a
// key too. If /a is a link to /b, then /a/w and /b/w both give /b/w. A folder that cannot be
// resolved falls back to the absolute path.
QString ChosenBitmapNames::Key(const QString& world) {
    // The place of a world file or of its bitmaps folder by the real path of the folder it lies in:
    // the save aside and the journal may name it through different links.
    const QFileInfo info(world);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

void ChosenBitmapNames::Note(const QString& world, ChosenBitmapNames chosen) {
    const std::lock_guard guard(Mutex());
    Noted()[Key(world)] = std::move(chosen);
}

// The record leaves the map with this call, so a second Take for the same world finds nothing
// unless Note has run again.
std::optional<ChosenBitmapNames> ChosenBitmapNames::Take(const QString& world) {
    const std::lock_guard guard(Mutex());
    const auto it = Noted().find(Key(world));
    if (it == Noted().end())
        return std::nullopt;
    ChosenBitmapNames chosen = std::move(it->second);
    Noted().erase(it);
    return chosen;
}

} // namespace kestrom
