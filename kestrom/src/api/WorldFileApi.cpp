// QOR_engine_load_world, QOR_engine_add_world, QOR_engine_save and the engine log.
#include "api/NameBuffer.h"
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "base/LoadFault.h"
#include "base/LogWindow.h"
#include "base/PageAllocator.h"
#include "base/PageWarmer.h"
#include "base/PlainFile.h"
#include "formats/WorldBuilder.h"
#include "formats/WorldFileReader.h"
#include "formats/XFileReader.h"
#include "kestrom/kestrom.h"
#include "pictures/BitmapFiles.h"
#include "pictures/PictureNames.h"
#include "render/Renderer.h"
#include "save/ChosenBitmapNames.h"
#include "save/FolderFiles.h"
#include "save/LockedFolder.h"
#include "save/PictureLookup.h"
#include "save/SaveFolderLock.h"
#include "save/SaveFolderView.h"
#include "save/SaveJournal.h"
#include "save/WorldFileWriter.h"
#include "world/World.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace kestrom;

namespace {

constexpr int32_t kLoadMode = 4;

void Log(const char* what, const QString& path, const std::string& why) {
    std::string line = what;
    if (!path.isEmpty())
        line.append(" ").append(path.toStdString());
    EngineLog::Get().Add(line.append(": ").append(why));
}

// A turn a program holds through QOR_engine_hold_save_folder, with the view of the world's folder
// its save was worked out by: the save's later steps take it from there.
struct HeldFolder {
    SaveFolderView view;
    std::unique_ptr<SaveFolderLock> turn;
};

// The turns a program holds, by handle.
std::map<int32_t, HeldFolder>& HeldSaveFolders() {
    static std::map<int32_t, HeldFolder> held;
    return held;
}

// The view of the world file's folder kept with a turn this program holds for its save; null when
// it holds none for that world.
const SaveFolderView* HeldView(const QString& path) {
    if (path.isEmpty() || HeldSaveFolders().empty())
        return nullptr;
    const QString world = QFileInfo(path).absoluteFilePath();
    for (const auto& [handle, held] : HeldSaveFolders())
        if (held.view.World() == world)
            return &held.view;
    return nullptr;
}

// The bitmaps folder beside a world file, which a save writes and its journal lives in: as the
// save the program holds the folder for saw it, else as it is now.
QString BitmapsFolderBeside(const QString& path) {
    const SaveFolderView* held = HeldView(path);
    return held ? held->BitmapsFolder() : PictureLookup::BitmapsFolderOf(path);
}

// Whether the path names a file a save can go to; the log says why not.
bool IsFileToSaveTo(const QString& path) {
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir() || target.fileName().isEmpty()) {
        Log("save", path, "no file name to save to");
        return false;
    }
    return true;
}

// The save journal the caller fills through QOR_engine_save_journal_*; a new one, or the
// engine's end, takes back one left open.
std::unique_ptr<SaveJournal>& OpenSaveJournal() {
    static std::unique_ptr<SaveJournal> journal;
    return journal;
}

// The turn of the folder the open journal saves into, held while it is open.
std::unique_ptr<SaveFolderLock>& OpenJournalTurn() {
    static std::unique_ptr<SaveFolderLock> turn;
    return turn;
}

// Ends the open journal, putting back what it replaced unless it was committed, then its turn.
void CloseSaveJournal() {
    OpenSaveJournal().reset();
    OpenJournalTurn().reset();
}

// The save folders the last recovery or sweep left as they were, for a program to tell its user.
std::vector<SaveJournal::Left> leftSaveFolders;

// The work folders a program holds through QOR_engine_make_work_folder, by handle.
std::map<int32_t, std::unique_ptr<LockedFolder>>& WorkFolders() {
    static std::map<int32_t, std::unique_ptr<LockedFolder>> folders;
    return folders;
}

// The pictures the last load or add could not read, each file once, as the world names it: a
// program tells its user about them all at once, after the world has opened without them.
struct UnreadBitmap {
    std::string name;
    PictureFault fault = PictureFault::None;
};
std::vector<UnreadBitmap> unreadBitmaps;

// Why the last load or add failed, for a program to say in its own words.
LoadFault lastLoadFault = LoadFault::None;

void NoteUnread(const std::string& name, PictureFault fault) {
    for (const UnreadBitmap& u : unreadBitmaps)
        if (u.name == name)
            return;
    unreadBitmaps.push_back({name, fault});
}

// Notes a picture that was not read under each name the file writes it by (a .x file's texture
// paths as they stand); one written with folders and not found is said to have been looked for by
// its file name alone.
void NoteUnread(const ImageBitmap& bitmap, PictureFault fault) {
    if (bitmap.writtenAs.empty()) {
        NoteUnread(bitmap.fileName, fault);
        return;
    }
    for (const std::string& name : bitmap.writtenAs)
        NoteUnread(name, fault == PictureFault::NoFile && name.find_first_of("/\\") != std::string::npos
                             ? PictureFault::NotBesideTheFile
                             : fault);
}

// Finds and decodes the bitmaps an image names.
bool FindBitmaps(const char* what, const QString& path, const char* bitmapsFolder, bool adding,
                 const WorldImage& image, std::vector<FoundBitmap>& found) {
    const PictureLookup lookup(path, FileNames::FromEngine(bitmapsFolder));
    std::map<QString, std::shared_ptr<const BitmapPixels>> decoded;
    // Each file is its own picture: one whose name another file's picture holds ("good.jpg"
    // beside "good.bmp", here or loaded before an add) is named otherwise and shown as itself, and
    // a file an add finds loaded already is that picture. A picture that cannot be read claims no
    // name.
    PictureNames names(adding);
    found.resize(image.bitmaps.size());
    for (size_t i = 0; i < image.bitmaps.size(); ++i) {
        const ImageBitmap& bitmap = image.bitmaps[i];
        const QString name = QString::fromLocal8Bit(bitmap.fileName);
        const QString file = lookup.Find(name);
        if (file.isEmpty()) {
            Log(what, path, "bitmap " + bitmap.fileName + " not found; its polygons show their colour");
            NoteUnread(bitmap, PictureFault::NoFile);
            continue;
        }
        const Bitmap* loaded = adding ? PictureNames::LoadedFrom(file) : nullptr;
        std::shared_ptr<const BitmapPixels> pixels = loaded ? loaded->pixels : nullptr;
        if (!loaded) {
            auto it = decoded.find(file);
            if (it == decoded.end()) {
                std::string why;
                PictureFault fault = PictureFault::None;
                it = decoded.emplace(file, BitmapFiles::ReadFile(file, why, &fault)).first;
                if (!it->second) {
                    Log(what, path,
                        "bitmap " + bitmap.fileName + " unreadable (" + why +
                            "); its polygons show their colour");
                    NoteUnread(bitmap, fault);
                }
            }
            pixels = it->second;
        }
        if (!pixels)
            continue;
        found[i].file = file.toLocal8Bit().toStdString();
        found[i].pixels = std::move(pixels);
        if (loaded) {
            found[i].engineName = loaded->name;
            found[i].picture = loaded->picture;
            continue;
        }
        const PictureNames::Named& named = names.For(file);
        found[i].engineName = named.name;
        // The name the world file keeps for a picture it wrote under a free file name.
        found[i].picture = bitmap.picture.empty() ? named.picture : bitmap.picture;
    }
    return true;
}

// A world file's bytes, mapped (or read when it cannot be), or the file open for reading, kept
// until the world is built: the image points into them, or reads its points from the file.
struct FileBytes {
    QFile file;
    QByteArray copy;
    std::optional<PageWarmer> warmer; // ended last, once the load has freed its own blocks
};

// The fresh pages the first frame after loading a big world file into an empty engine asks for,
// faulted in while the file is read (on threads apart from the engine's, which the load keeps
// busy): a million triangles' frame clears some 230 MB of fresh lists, 1.3 times their 180 MB
// file. A world replacing another takes over the lists its frames made, and blocks kept from a
// moment ago count toward the rest; a few pages are not worth a thread. What the frame does not
// take goes back after the kept blocks' wait, and the load never waits for more than the 2 MB
// each thread is on.
void WarmPagesForFrame(FileBytes& bytes, size_t fileBytes) {
    constexpr size_t kSmallest = size_t{32} << 20;
    constexpr int kThreads = 2;
    if (!World::Get().points.empty())
        return;
    const size_t want = fileBytes / 10 * 13, kept = KeptPageBytes();
    if (want >= kept + kSmallest)
        bytes.warmer.emplace(want - kept, kThreads);
}

// Reads and checks a world or .x file and finds its bitmaps, changing nothing in the engine; a
// file refused leaves why in lastLoadFault.
bool ReadWorld(const char* file, const char* worldFolder, const char* bitmapsFolder, bool adding,
               QString& path, FileBytes& bytes, WorldImage& image, std::vector<FoundBitmap>& found) {
    const char* what = adding ? "add world" : "load world";
    lastLoadFault = LoadFault::None;
    path = FileNames::FromEngine(file);
    const QString folder = FileNames::FromEngine(worldFolder);
    if (!folder.isEmpty() && QFileInfo(path).isRelative())
        path = QDir(folder).filePath(path);
    // A save of this world that was killed part-way is rolled back first, so the world opens as
    // it was before that save, whole.
    if (!path.isEmpty())
        SaveJournal::Recover(BitmapsFolderBeside(path));
    QFile& f = bytes.file;
    f.setFileName(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        Log(what, path, "cannot open the file");
        lastLoadFault = LoadFault::NotOpened;
        return false;
    }
    const qint64 size = f.size();
    const size_t n = static_cast<size_t>(std::max<qint64>(size, 0));
    if (n == 0) {
        Log(what, path, "the file is empty");
        lastLoadFault = LoadFault::Empty;
        return false;
    }
    WarmPagesForFrame(bytes, n);
    std::string error;
    LoadFault fault = LoadFault::None;
    bool ok;
#ifndef _WIN32
    // A world file is read through small buffers, its points twice (checked, then built), not
    // mapped: the first touch of each freshly mapped page costs more than reading it again.
    uint8_t magic[8] = {};
    const int fd = f.handle();
    const WorldFileReader::FileRead read = [fd](uint64_t offset, size_t bytes, uint8_t* out) {
        return PlainFile::ReadAt(fd, offset, bytes, out);
    };
    if (fd >= 0 && n >= sizeof magic && read(0, sizeof magic, magic) &&
        WorldFileReader::Recognises(magic, sizeof magic)) {
        ok = WorldFileReader::ReadFrom(read, n, image, error, &fault);
        if (!ok || !WorldBuilder::Fits(image, error)) {
            Log(what, path, error);
            lastLoadFault = ok ? LoadFault::TooLarge : fault;
            return false;
        }
        return FindBitmaps(what, path, bitmapsFolder, adding, image, found);
    }
#endif
    QByteArray& copy = bytes.copy;
    const uint8_t* data = size > 0 ? f.map(0, size) : nullptr;
#ifdef MADV_POPULATE_READ
    // The whole file is read once from end to end: its pages are mapped in one call instead of
    // one fault each, which for a big world is a good part of the reading.
    if (data)
        madvise(const_cast<uint8_t*>(data), static_cast<size_t>(size), MADV_POPULATE_READ);
#endif
    if (!data && size > 0) {
        copy = f.readAll();
        data = reinterpret_cast<const uint8_t*>(copy.constData());
        if (copy.size() != size) {
            Log(what, path, "cannot read the file");
            lastLoadFault = LoadFault::NotRead;
            return false;
        }
    }
    if (data && WorldFileReader::Recognises(data, n))
        ok = WorldFileReader::Read(data, n, image, error, &fault);
    else if (data && XFileReader::Recognises(data, n))
        ok = XFileReader::Read(data, n, image, error, &fault);
    else {
        ok = false;
        error = "neither a world file of this engine nor a DirectX mesh";
        fault = LoadFault::NotAWorld;
    }
    if (!ok || !WorldBuilder::Fits(image, error)) {
        Log(what, path, error);
        lastLoadFault = ok ? LoadFault::TooLarge : fault;
        return false;
    }
    return FindBitmaps(what, path, bitmapsFolder, adding, image, found);
}

// Reads the file and builds the world from it: 1, or -1 with an empty world or none changed.
int32_t LoadWorld(const char* file, const char* world_folder, const char* bitmaps_folder) {
    unreadBitmaps.clear();
    QString path;
    FileBytes bytes;
    WorldImage image;
    std::vector<FoundBitmap> found;
    // Two steps for the log window: reading and checking the file, then building the store.
    LogWindow::Get().Begin(2);
    const bool read = ReadWorld(file, world_folder, bitmaps_folder, false, path, bytes, image, found);
    LogWindow::Get().Advance(1);
    bool pointsRead = true;
    if (read)
        WorldBuilder::Build(image, found, std::string(), &pointsRead);
    if (read && !pointsRead) {
        // Half a world is no world: the file changed while it was loaded.
        Log("load world", path, "the file changed while it was read");
        lastLoadFault = LoadFault::Changed;
        World::Get().Reset();
    }
    LogWindow::Get().Finish();
    if (!read || !pointsRead)
        unreadBitmaps.clear();
    return read && pointsRead ? 1 : -1;
}

} // namespace

extern "C" {

int32_t QOR_engine_load_world(const char* file, const char* world_folder, const char* bitmaps_folder,
                              int32_t mode) {
    if (mode != kLoadMode) {
        EngineLog::Get().Add("load world: load mode " + std::to_string(mode) + " is not supported");
        lastLoadFault = LoadFault::RefusedCall;
        return -1;
    }
    if (!file && !world_folder && !bitmaps_folder) {
        World::Get().Reset();
        lastLoadFault = LoadFault::None;
        return 1;
    }
    const int32_t loaded = LoadWorld(file, world_folder, bitmaps_folder);
    // The first frame's sums made here, once the load's own memory is freed and the pages warmed
    // for the frame are kept: their lists are cut from those pages.
    if (loaded == 1)
        Renderer::Get().FindNormalsAhead(World::Get());
    return loaded;
}

int32_t QOR_engine_add_world(const char* file, const char* world_folder, const char* bitmaps_folder,
                             const double* position) {
    if (position &&
        !(std::isfinite(position[0]) && std::isfinite(position[1]) && std::isfinite(position[2]))) {
        EngineLog::Get().Add("add world: the position is not a finite point");
        lastLoadFault = LoadFault::RefusedCall;
        return 0;
    }
    unreadBitmaps.clear();
    QString path;
    FileBytes bytes;
    WorldImage image;
    std::vector<FoundBitmap> found;
    LogWindow::Get().Begin(2);
    const bool read = ReadWorld(file, world_folder, bitmaps_folder, true, path, bytes, image, found);
    LogWindow::Get().Advance(1);
    if (!read) {
        unreadBitmaps.clear();
        LogWindow::Get().Finish();
        return 0;
    }
    std::string holder = QFileInfo(path).completeBaseName().toLocal8Bit().toStdString();
    if (holder.empty())
        holder = "world";
    World& w = World::Get();
    bool pointsRead = true;
    const uint32_t g = WorldBuilder::Build(image, found, holder, &pointsRead);
    if (!pointsRead) {
        Log("add world", path, "the file changed while it was read");
        lastLoadFault = LoadFault::Changed;
        unreadBitmaps.clear();
        w.DeleteGroupTree(g);
        LogWindow::Get().Finish();
        return 0;
    }
    if (position)
        w.Move(g, Vec3{position[0], position[1], position[2]} - w.Location(g));
    LogWindow::Get().Finish();
    return static_cast<int32_t>(w.groups[g].handle);
}

int32_t QOR_engine_save(const char* file, int32_t group, int32_t flags) {
    const QString path = FileNames::FromEngine(file);
    std::string error;
    if (!WorldFileWriter::Save(path, group, flags, error, QString(), HeldView(path))) {
        Log("save", path, error);
        return 0;
    }
    return 1;
}

int32_t QOR_engine_get_bitmaps_folder(const char* file, char* buffer, int32_t size) {
    const QString path = FileNames::FromEngine(file);
    const std::string folder =
        path.isEmpty() ? std::string() : BitmapsFolderBeside(path).toLocal8Bit().toStdString();
    // A folder cut short would be another folder.
    if (folder.empty() || size <= 0 || folder.size() >= static_cast<size_t>(size))
        return CopyNameOrClear(nullptr, buffer, size);
    return CopyName(folder, buffer, size);
}

int32_t QOR_engine_save_aside(const char* file, const char* target, int32_t group, int32_t flags) {
    const QString path = FileNames::FromEngine(file);
    const QString goingTo = FileNames::FromEngine(target);
    std::string error = "no file the save is going to";
    if (goingTo.isEmpty() ||
        !WorldFileWriter::Save(path, group, flags, error, QFileInfo(goingTo).absoluteFilePath(),
                               HeldView(goingTo))) {
        Log("save", path, error);
        return 0;
    }
    return 1;
}

int32_t QOR_engine_save_journal_open(const char* file) {
    const QString path = FileNames::FromEngine(file);
    CloseSaveJournal();
    if (!IsFileToSaveTo(path))
        return 0;
    std::string error;
    SaveFolderLock::Result result = SaveFolderLock::Result::Failed;
    // Looked at afresh, not taken from the view the save was named by: the journal refuses where
    // the world's bitmaps folder is another one by now.
    const QString bitmaps = PictureLookup::BitmapsFolderOf(path);
    auto turn = SaveFolderLock::Take(bitmaps, SaveFolderLock::kSaveWait, result, error);
    auto journal = std::make_unique<SaveJournal>(bitmaps, QFileInfo(path).absoluteFilePath());
    if (!turn || !journal->Open(error)) {
        Log("save", path, error);
        return 0;
    }
    journal->SetChosenNames(ChosenBitmapNames::Take(path));
    OpenJournalTurn() = std::move(turn);
    OpenSaveJournal() = std::move(journal);
    return 1;
}

int32_t QOR_engine_save_journal_add(const char* file, int32_t kind) {
    const QString path = FileNames::FromEngine(file);
    std::string error = "no save journal is open";
    if (!OpenSaveJournal() || (kind != 0 && kind != 1) ||
        !OpenSaveJournal()->Adopt(path, kind == 1 ? QFileInfo(path).fileName().toStdString() : std::string(),
                                  error)) {
        Log("save", path, kind != 0 && kind != 1 ? "unknown kind of file " + std::to_string(kind) : error);
        return 0;
    }
    return 1;
}

int32_t QOR_engine_save_journal_replace() {
    std::string error = "no save journal is open";
    if (!OpenSaveJournal() || !OpenSaveJournal()->Replace(error)) {
        // The user reads this line in the save's message: it names the world that was saved.
        Log("save", OpenSaveJournal() ? QDir::toNativeSeparators(OpenSaveJournal()->World()) : QString(),
            error);
        // Every old file is back; nothing is left to commit.
        CloseSaveJournal();
        return 0;
    }
    return 1;
}

int32_t QOR_engine_save_journal_close(int32_t commit) {
    if (!OpenSaveJournal())
        return 0;
    int32_t closed = 1;
    if (commit) {
        std::string error;
        if (!OpenSaveJournal()->Commit(error)) {
            Log("save", QDir::toNativeSeparators(OpenSaveJournal()->World()), error);
            closed = 0;
        }
        // The next save's read ahead finds the folders as this one left them.
        FolderFiles::Left(
            {QFileInfo(OpenSaveJournal()->World()).absolutePath(), OpenSaveJournal()->BitmapsFolder()});
        SaveFolderLock::Stood(OpenSaveJournal()->BitmapsFolder());
    }
    CloseSaveJournal();
    return closed;
}

int32_t QOR_engine_hold_save_folder(const char* file, int32_t wait_ms) {
    const QString path = FileNames::FromEngine(file);
    if (!IsFileToSaveTo(path))
        return 0;
    std::string error;
    SaveFolderLock::Result result = SaveFolderLock::Result::Failed;
    // The save's view of the folder is worked out once, here, and what the other files of the
    // folder name is read before the turn is taken: while the program holds it, and other programs
    // wait for it, its save reads only what changed meanwhile.
    SaveFolderView view = SaveFolderView::Of(path);
    view.ReadAhead();
    auto turn = SaveFolderLock::Take(view.BitmapsFolder(), std::chrono::milliseconds(std::max(wait_ms, 0)),
                                     result, error);
    if (!turn) {
        Log("save", path, error);
        return result == SaveFolderLock::Result::Busy          ? QOR_SAVE_FOLDER_BUSY
               : result == SaveFolderLock::Result::LockRefused ? QOR_SAVE_FOLDER_LOCK_REFUSED
                                                               : 0;
    }
    static int32_t last = 0;
    const int32_t handle = ++last;
    HeldSaveFolders()[handle] = {std::move(view), std::move(turn)};
    return handle;
}

int32_t QOR_engine_release_save_folder(int32_t handle) {
    return HeldSaveFolders().erase(handle) == 1 ? 1 : 0;
}

int32_t QOR_engine_recover_saves(const char* file, char* buffer, int32_t size) {
    const QString path = FileNames::FromEngine(file);
    leftSaveFolders =
        path.isEmpty() ? std::vector<SaveJournal::Left>() : SaveJournal::Recover(BitmapsFolderBeside(path));
    // A save that was not taken back: its journal refused, or its folder never opened.
    const auto refused =
        std::find_if(leftSaveFolders.begin(), leftSaveFolders.end(), [](const SaveJournal::Left& l) {
            return l.kind == SaveJournal::Left::Refused || l.kind == SaveJournal::Left::SaveLockRefused;
        });
    if (buffer && size > 0)
        CopyName(refused == leftSaveFolders.end() ? std::string() : refused->folder.toStdString(), buffer,
                 size);
    return refused == leftSaveFolders.end() ? 1 : 0;
}

int32_t QOR_engine_get_number_of_left_save_folders(void) {
    return static_cast<int32_t>(leftSaveFolders.size());
}

int32_t QOR_engine_get_left_save_folder(int32_t index, char* buffer, int32_t size) {
    if (index < 0 || static_cast<size_t>(index) >= leftSaveFolders.size() || !buffer || size <= 0)
        return 0;
    const SaveJournal::Left& l = leftSaveFolders[static_cast<size_t>(index)];
    CopyName(l.folder.toStdString(), buffer, size);
    return l.kind;
}

int32_t QOR_engine_make_work_folder(const char* folder, const char* prefix, char* path, int32_t size) {
    const QString parent = FileNames::FromEngine(folder);
    const QString name = FileNames::FromEngine(prefix);
    std::string error;
    if (parent.isEmpty() || name.isEmpty() || !FileNames::IsPlainName(name.toStdString() + "X")) {
        Log("work folder", parent, "no folder or no plain name to make one by");
        return 0;
    }
    auto made = LockedFolder::Make(parent, name, error);
    if (!made) {
        Log("work folder", parent, error);
        return 0;
    }
    static int32_t last = 0;
    const int32_t handle = ++last;
    if (path && size > 0)
        CopyName(made->Path().toLocal8Bit().toStdString(), path, size);
    WorkFolders()[handle] = std::move(made);
    return handle;
}

int32_t QOR_engine_release_work_folder(int32_t handle) {
    const auto it = WorkFolders().find(handle);
    if (it == WorkFolders().end())
        return 0;
    it->second->Remove();
    WorkFolders().erase(it);
    return 1;
}

int32_t QOR_engine_remove_abandoned_work_folders(const char* folder, const char* prefix) {
    leftSaveFolders.clear();
    const QString parent = FileNames::FromEngine(folder);
    const QString name = FileNames::FromEngine(prefix);
    if (parent.isEmpty() || name.isEmpty())
        return 0;
    for (const QFileInfo& dir : LockedFolder::Named(parent, name)) {
        const QString path = dir.absoluteFilePath();
        LockedFolder::Refusal refused = LockedFolder::Refusal::None;
        const auto found = LockedFolder::Claim(path, refused);
        if (refused == LockedFolder::Refusal::InUse)
            continue;
        // A save of an earlier format kept the old files it replaced in its folder, with a journal
        // of its own: never thrown away, and told about.
        const bool earlier =
            found && QFileInfo::exists(QDir(path).filePath(QStringLiteral("replaced/journal")));
        if (!found || earlier) {
            // A work folder holds no journal: a lock that is no plain file is said as such.
            const bool lock = refused == LockedFolder::Refusal::LockNotPlain ||
                              refused == LockedFolder::Refusal::LockTooLarge;
            leftSaveFolders.push_back(
                {QDir::toNativeSeparators(path),
                 lock ? SaveJournal::Left::LockRefused : SaveJournal::Left::NotTakenBack});
            EngineLog::Get().Add(
                "the work folder " + leftSaveFolders.back().folder.toStdString() + " was left as it is: " +
                (earlier ? std::string("it keeps files of an earlier save") : LockedFolder::Reason(refused)));
            continue;
        }
        found->Remove();
    }
    return static_cast<int32_t>(leftSaveFolders.size());
}

int32_t QOR_engine_get_number_of_unread_bitmaps(void) {
    return static_cast<int32_t>(unreadBitmaps.size());
}

int32_t QOR_engine_get_unread_bitmap(int32_t index, char* name, int32_t size) {
    if (index < 0 || static_cast<size_t>(index) >= unreadBitmaps.size() || !name || size <= 0)
        return 0;
    const UnreadBitmap& u = unreadBitmaps[static_cast<size_t>(index)];
    CopyName(u.name, name, size);
    return static_cast<int32_t>(u.fault);
}

int32_t QOR_engine_get_last_log_line(char* buffer, int32_t size) {
    const std::string* line = EngineLog::Get().Last();
    if (!buffer || size <= 0)
        return 0;
    CopyName(line ? *line : std::string(), buffer, size);
    return line ? 1 : 0;
}

int32_t QOR_engine_get_load_failure(void) {
    return static_cast<int32_t>(lastLoadFault);
}

} // extern "C"
