/*
 * Remembers which entries of a bitmaps folder bore certain names, so that a later step can tell
 * whether they changed before it replaces them. Of takes the snapshot, Note keeps it under a
 * world's path, and Take hands it over once. Unchanged lists the folder again and compares, giving
 * the reason for a refusal in why. The noted snapshots are shared by the whole process and guarded
 * by one mutex.
 */
#include "ChosenBitmapNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace kestrom {

namespace {

std::mutex& Mutex() {
    // Never freed, like the map below, so both still work in code that runs while static objects
    // are destroyed at exit.
    static auto* const m = new std::mutex;
    return *m;
}

std::map<QString, ChosenBitmapNames>& Noted() {
    static auto* const noted = new std::map<QString, ChosenBitmapNames>;
    return *noted;
}

// What tells one file from another under a name: where it lies on the disk, its kind, size and
// times of change.
std::string IdentityOf(const QString& path) {
#if defined(__unix__)
    // A link is described itself, not its target, so a file swapped for a link shows as a change.
    // The inode and status-change time can give away a replacement of equal size and modification
    // time.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::string();
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_mode) +
           ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ':' + std::to_string(st.st_ctim.tv_sec) + '.' +
           std::to_string(st.st_ctim.tv_nsec);
#else
    const QFileInfo info(path);
    return std::to_string(info.size()) + ':' + std::to_string(info.lastModified().toMSecsSinceEpoch());
#endif
}

} // namespace

std::map<QString, std::vector<ChosenBitmapNames::Entry>>
ChosenBitmapNames::Holding(const QString& bitmapsFolder, const std::vector<QString>& names) {
    // Each name gets a key even if nothing bears it: the empty list records absence, so a file
    // that appears later counts as a change. Brick.bmp and BRICK.BMP, where the disk allows both,
    // share one list.
    std::map<QString, std::vector<Entry>> held;
    for (const QString& name : names)
        held[name.toLower()];
    // The folder is listed once, however many names there are.
    const QDir folder(bitmapsFolder);
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (const auto it = held.find(entry.toLower()); it != held.end())
            it->second.push_back({entry, IdentityOf(folder.filePath(entry))});
    return held;
}

ChosenBitmapNames ChosenBitmapNames::Of(const QString& bitmapsFolder, const std::vector<QString>& names) {
    ChosenBitmapNames chosen;
    chosen.folder_ = bitmapsFolder;
    chosen.held_ = Holding(bitmapsFolder, names);
    return chosen;
}

bool ChosenBitmapNames::Unchanged(const QString& bitmapsFolder, const std::vector<QString>& names,
                                  std::string& why) const {
    // Names the snapshot does not cover are left out; if none remain, the folders are not compared
    // and the answer is true.
    std::vector<QString> chosen;
    for (const QString& name : names)
        if (held_.count(name.toLower()) != 0)
            chosen.push_back(name);
    if (!chosen.empty() && Key(bitmapsFolder) != Key(folder_)) {
        why = "the pictures were named in " + QDir::toNativeSeparators(folder_).toStdString() +
              ", but the world's bitmaps folder is now " +
              QDir::toNativeSeparators(bitmapsFolder).toStdString() + "; nothing was replaced";
        return false;
    }
    const std::map<QString, std::vector<Entry>> now = Holding(folder_, chosen);
    for (const QString& name : chosen) {
        if (now.at(name.toLower()) == held_.at(name.toLower()))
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

QString ChosenBitmapNames::Key(const QString& world) {
    // The place of a world file or of its bitmaps folder by the real path of the folder it lies in:
    // the save aside and the journal may name it through different links.
    const QFileInfo info(world);
    // Only the folder is resolved, so the file need not exist: if /a links to /b, then /a/x gives
    // /b/x. A missing folder resolves to an empty path, and the absolute path serves instead.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// A later snapshot for the same world replaces the earlier one.
void ChosenBitmapNames::Note(const QString& world, ChosenBitmapNames chosen) {
    const std::lock_guard guard(Mutex());
    Noted()[Key(world)] = std::move(chosen);
}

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
