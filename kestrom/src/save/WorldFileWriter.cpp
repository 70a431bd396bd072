#include "save/WorldFileWriter.h"

#include "base/ByteSink.h"
#include "base/Crc32.h"
#include "base/FileNames.h"
#include "base/PlainFile.h"
#include "base/ThreadPool.h"
#include "formats/PatchFile.h"
#include "formats/WorldFileFormat.h"
#include "formats/WorldFileReader.h"
#include "formats/WorldImage.h"
#include "lighting/LightMapper.h"
#include "pictures/BitmapFiles.h"
#include "pictures/BmpEncoder.h"
#include "save/ChosenBitmapNames.h"
#include "save/DiskCalls.h"
#include "save/FolderFiles.h"
#include "save/PictureLookup.h"
#include "save/ReplacedFile.h"
#include "save/SaveFolderLock.h"
#include "save/SaveFolderView.h"
#include "save/SaveJournal.h"
#include "save/SettledFiles.h"
#include "save/SyncedFiles.h"
#include "save/WrittenBitmaps.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"
#include "world/World.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace wf = worldformat;

namespace {

// Everything the file will hold, as lists of store indices or handles in file order.
struct Selection {
    std::vector<uint32_t> groups, polygons, materials, bitmaps, animations, cameras, lights, tracks,
        backgrounds;
    std::vector<uint32_t> patches;                 // of the saved polygons, store indices
    std::vector<uint32_t> groupFile, materialFile; // store index -> file index
    // Store index -> file index and first point's ordinal; empty when no saved record needs them.
    std::vector<uint32_t> polygonFile, polygonOrdinal;
    std::unordered_map<uint32_t, uint32_t> bitmapFile, animationFile, cameraFile, lightFile, trackFile,
        backgroundFile;                               // handle -> file index
    std::vector<const Material*> materialValues;      // one per saved material
    std::vector<std::string> bitmapNames;             // one per saved bitmap
    std::map<std::string, std::string> pictureOfFile; // bitmap file -> the picture's own name
    uint64_t points = 0;
    // Where each part of the points chunk starts (kPartPoints points a part): the polygon's
    // file index and the point within it.
    std::vector<std::pair<uint32_t, uint32_t>> pointParts;
};

// The polygons and points chunks, most of a large file, are made in parts of this many records
// (the same number of bytes for both, 176 kB): small enough to stay in a core's cache between
// being made and being written, and many enough to keep every thread busy.
constexpr uint32_t kPartPolygons = 16384; // 11 bytes each
constexpr uint32_t kPartPoints = 4096;    // 44 bytes each
constexpr size_t kPartBytes = size_t{kPartPoints} * wf::kPointBytes;
// Fewer parts are made on the writing thread: waking the others cost a small file more than
// they gave back.
constexpr uint32_t kThreadedParts = 16;

uint32_t Lookup(const std::unordered_map<uint32_t, uint32_t>& m, uint32_t handle) {
    const auto it = m.find(handle);
    return it == m.end() ? wf::kNoRef : it->second;
}

void Select(World& w, uint32_t root, int32_t flags, Selection& s) {
    if (flags & wf::kSaveGeometry) {
        w.ForEachSubtreeGroup(root, [&](uint32_t g) {
            if (g != 0)
                s.groups.push_back(g);
        });
    }
    s.groupFile.assign(w.groups.size(), wf::kNoRef);
    for (size_t i = 0; i < s.groups.size(); ++i)
        s.groupFile[s.groups[i]] = static_cast<uint32_t>(i);
    // At most every polygon: growing the list by doubling would copy and fault it in again.
    s.polygons.reserve(w.polygons.size());
    uint64_t nextPart = 0;
    for (uint32_t g : s.groups)
        for (uint32_t p = w.groups[g].firstPoly; p != kNone; p = w.polygons[p].next) {
            const uint32_t count = w.polygons[p].count;
            for (; nextPart < s.points + count; nextPart += kPartPoints)
                s.pointParts.emplace_back(static_cast<uint32_t>(s.polygons.size()),
                                          static_cast<uint32_t>(nextPart - s.points));
            s.polygons.push_back(p);
            s.points += count;
        }
    // The saved polygons' patches go with them, and their fills with the polygons'.
    s.patches = patchfile::Saved(w, s.polygons);
    // Tables over the whole store, only for the sparse records that name polygons or points:
    // most worlds have none, and filling two fresh tables the size of the store was most of
    // choosing what to save.
    if (!w.polygonNames.empty() || !s.patches.empty() || !w.pointRgb.empty() ||
        w.pointBrightness.Size() != 0 || !w.pointUv2.empty()) {
        s.polygonFile.assign(w.polygons.size(), wf::kNoRef);
        s.polygonOrdinal.assign(w.polygons.size(), wf::kNoRef);
        uint32_t ordinal = 0;
        for (size_t i = 0; i < s.polygons.size(); ++i) {
            s.polygonFile[s.polygons[i]] = static_cast<uint32_t>(i);
            s.polygonOrdinal[s.polygons[i]] = ordinal;
            ordinal += w.polygons[s.polygons[i]].count;
        }
    }
    for (const std::vector<uint32_t>* list : {&s.polygons, &s.patches})
        for (uint32_t p : *list) {
            const uint32_t m = w.polygons[p].material;
            if (m >= s.materialFile.size())
                s.materialFile.resize(m + 1, wf::kNoRef);
            if (s.materialFile[m] == wf::kNoRef) {
                s.materialFile[m] = static_cast<uint32_t>(s.materials.size());
                s.materials.push_back(m);
                s.materialValues.push_back(&w.MaterialOf(w.polygons[p]));
            }
        }
    const bool usedOnly = flags & wf::kSaveUsedOnly;
    const bool worldEntities = flags & wf::kSaveWorldEntities;
    // Materials are interned, so the saved ones name every bitmap and animation the polygons use.
    // Gathered once: a light-mapped world has a material and a map for nearly every polygon, and
    // looking through all materials for each map took seconds at 100,000 polygons.
    std::unordered_set<uint32_t> usedBitmaps, usedAnimations;
    for (const Material* m : s.materialValues) {
        if (m->fillType == 1)
            usedBitmaps.insert(m->fill);
        else if (m->fillType == 0)
            usedAnimations.insert(m->fill);
        usedBitmaps.insert(m->secondBitmap);
    }
    auto isUsedFill = [&](uint8_t type, uint32_t handle) {
        return (type == 1 ? usedBitmaps : usedAnimations).count(handle) != 0;
    };

    if (flags & wf::kSaveAnimations)
        for (const Animation& a : AnimationStore::Get().All())
            if (a.alive && a.saveFlag && (!usedOnly || isUsedFill(0, a.handle))) {
                s.animationFile[a.handle] = static_cast<uint32_t>(s.animations.size());
                s.animations.push_back(a.handle);
            }
    if (worldEntities) {
        auto pick = [](const auto& store, std::vector<uint32_t>& list,
                       std::unordered_map<uint32_t, uint32_t>& map) {
            for (const auto& e : store)
                if (e.alive && e.saveFlag) {
                    map[e.handle] = static_cast<uint32_t>(list.size());
                    list.push_back(e.handle);
                }
        };
        pick(w.cameras, s.cameras, s.cameraFile);
        pick(w.lights, s.lights, s.lightFile);
        pick(w.tracks, s.tracks, s.trackFile);
        pick(w.backgrounds, s.backgrounds, s.backgroundFile);
    }
    // Bitmaps: a world keeps every loaded bitmap but the light maps no saved polygon shows (those
    // taken off or made again) and the bitmaps out of the world that nothing saved shows; a model
    // only those its parts show.
    std::vector<bool> needed(BitmapStore::Get().All().size(), !usedOnly);
    bool someOut = false;
    if (!usedOnly)
        for (size_t i = 0; i < needed.size(); ++i) {
            const Bitmap& b = BitmapStore::Get().All()[i];
            if (b.alive && LightMapper::IsMapName(b.name)) {
                needed[i] = isUsedFill(1, b.handle);
            } else if (b.alive && !b.saveFlag) {
                needed[i] = false;
                someOut = true;
            }
        }
    if (usedOnly || someOut) {
        // A world save marks only bitmaps out of the world that something saved shows.
        auto need = [&](uint32_t handle) {
            const uint32_t i = w.Handles().Find(handle, Kind::Bitmap);
            if (i != kNone && i < needed.size() && (usedOnly || !BitmapStore::Get().All()[i].saveFlag))
                needed[i] = true;
        };
        for (const Material* m : s.materialValues) {
            if (m->fillType == 1)
                need(m->fill);
            need(m->secondBitmap);
        }
        for (uint32_t a : s.animations)
            for (const auto& d : AnimationStore::Get().Find(a)->frames)
                for (uint32_t b : d)
                    need(b);
        for (uint32_t b : s.backgrounds)
            need(w.FindEntity(w.backgrounds, Kind::Background, static_cast<int32_t>(b))->bitmap);
    }
    const auto& all = BitmapStore::Get().All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].alive && needed[i]) {
            s.bitmapFile[all[i].handle] = static_cast<uint32_t>(s.bitmaps.size());
            s.bitmaps.push_back(all[i].handle);
        }
}

// Which names of a world's bitmaps folder a save may write its pictures under. The folder may be
// shared: other worlds saved beside this one and the user's own pictures (those a .x file found
// there) live in it too, and worlds the save cannot see (moved out for a while, behind a link
// whose disk is away) may still show its files. A file there is rewritten only when it is a save's
// own: the old world file at the target names it and was saved with its bitmap files, or the
// folder's list of written files says a save wrote it for a picture of this name and it still
// holds those bytes; while a world of the folder cannot be read whole, only the replaced world's
// own. Any other file of the name stays as it is, and the picture takes a free name.
//
// A file that merely holds the bytes a save would write is not taken either: the world naming it
// would share it with another world or with the user, and a later save of either one would
// rewrite it under the other's feet. Worlds of earlier versions did take such files; the look at
// the folder's other world files keeps their shared files too.
class BitmapsFolderNames {
public:
    // No view: no folder to look at, every name may be written.
    explicit BitmapsFolderNames(const SaveFolderView* view) {
        if (!view)
            return;
        world_ = view->World();
        worldFolder_ = view->WorldFolder();
        folder_ = view->BitmapsFolder();
        written_ = WrittenBitmaps::Of(folder_);
        // A picture loaded from this folder finds its own name in the list just read.
        lists_.emplace(folder_, written_);
        inputs_ = view->LookForNames(written_);
        // A file's names are its kept set; few together are asked in one, so that a save's cost
        // grows with the names neither once per name nor once per file.
        for (const PictureLookup::Named& w : inputs_.named) {
            if (!w.names)
                continue;
            if (w.names->size() > kFewNames)
                manyNames_.push_back(w.names);
            else
                namedEngineNames_.insert(w.names->begin(), w.names->end());
        }
        if (inputs_.bitmaps->empty())
            return;
        // What the old world file names (a link is read where it leads, as the save writes there);
        // a world saved without its bitmap files named pictures it did not write.
        uint32_t flags = 0;
        if (NamesOf(world_, owned_, &flags) && !(flags & wf::kSaveBitmapFiles))
            owned_.clear();
    }

    // Whether the picture `picture` may be written as `file` of the bitmaps folder. The one rule:
    // never where a file of the folder could open it. A load finds a picture by the lookup
    // (PictureLookup: its opener's folder, then PictureLookup::FoldersOf its own: every bitmaps
    // folder beside it, its own folder; a name in any letter case) and names it by its engine name
    // (its path without the picture extension, or whole where it has none:
    // BitmapFiles::EngineName; a second file of a name is named otherwise, PictureNames, but
    // earlier versions took a picture of a name already loaded for it). So the file's engine name,
    // in any letter case, must be no one else's:
    // - no name another world or mesh of the folder gives has it there, whether that file was read
    //   whole or only up to a damage (it opens the name once whole again), and whether that
    //   picture is there yet or not (it may come later);
    // - no other file of any folder a lookup of the folder's files reads (SaveFolderView::
    //   LookForNames: the loader's folders of the world's folder, of the bitmaps folder and of
    //   every other folder whose files look here) has it, with any extension or none (a load opens
    //   a file without one by its content): a file naming that one, unknown, unreadable or still to
    //   come, would find the new file in its place or take the two for one;
    // - a file of its name already there is a save's own plain file of this picture (SavesOwn).
    // Such a file of the save's own stays rewritable: every lookup of its name finds it already,
    // so the files of that name further on are opened by none of them.
    bool MayWrite(const std::string& file, const std::string& picture) const {
        if (folder_.isEmpty())
            return true;
        const QString lower = QString::fromStdString(file).toLower();
        const QString engineName = BitmapFiles::WithoutPictureExtension(lower);
        if (namedEngineNames_.count(engineName) != 0 ||
            std::any_of(manyNames_.begin(), manyNames_.end(),
                        [&](const auto& names) { return names->count(engineName) != 0; }))
            return false;
        bool here = false;
        if (const auto it = inputs_.bitmaps->find(engineName); it != inputs_.bitmaps->end())
            for (const FolderFiles::Present& e : it->second) {
                if (e.lower != lower)
                    continue;
                here = true;
                std::error_code ec;
                const auto kind =
                    std::filesystem::symlink_status(FileNames::Native(QDir(folder_).filePath(e.name)), ec)
                        .type();
                if (kind != std::filesystem::file_type::regular ||
                    !SavesOwn(e.name, QString::fromStdString(picture)))
                    return false;
            }
        for (const auto& [entries, folders] : inputs_.entries)
            if (const auto files = entries->find(engineName); files != entries->end())
                for (const FolderFiles::Present& other : files->second)
                    if ((folders || !other.folder) && (!here || other.lower != lower))
                        return false;
        return true;
    }

    // The name a picture loaded from `file` (a path without its extension) was given, when a save
    // wrote it there under a free one; else its own file name.
    std::string PictureName(const std::string& file) const {
        const size_t cut = file.find_last_of("/\\");
        const std::string stem = cut == std::string::npos ? file : file.substr(cut + 1);
        if (cut == std::string::npos)
            return stem;
        const QString folder = QString::fromStdString(file.substr(0, cut));
        auto it = lists_.find(folder);
        if (it == lists_.end())
            it = lists_.emplace(folder, WrittenBitmaps::Of(folder)).first;
        const WrittenBitmaps::File* entry = it->second.Status() == WrittenBitmaps::State::Read
                                                ? it->second.Find(QString::fromStdString(stem + ".bmp"))
                                                : nullptr;
        return entry ? entry->picture.toStdString() : stem;
    }

    // The folder's list of written files as it stands, to which the save adds its own.
    const WrittenBitmaps& Written() const { return written_; }
    const QString& Folder() const { return folder_; }
    const QString& WorldFolder() const { return worldFolder_; }
    // The bitmaps folder's entries as the save looked at them (empty without a folder to look at).
    const FolderFiles::ByEngineName& Entries() const { return *inputs_.bitmaps; }

private:
    // The bitmap file names (in lower case) of the world file at `path`, where a link leads; false
    // for anything that is no world file of this engine.
    static bool NamesOf(const QString& path, std::set<QString>& names, uint32_t* flags = nullptr) {
        const PlainFile file(path, PlainFile::Links::Follow);
        std::vector<std::string> named;
        if (!file.IsOpen() ||
            !WorldFileReader::BitmapFileNames(
                [&file](uint64_t at, size_t n, uint8_t* out) { return file.ReadAt(at, n, out); },
                static_cast<uint64_t>(file.Size()), named, flags))
            return false;
        for (const std::string& name : named)
            names.insert(QString::fromStdString(name).toLower());
        return true;
    }

    // Whether the file is the replaced world's own or one a save wrote for this picture that still
    // holds the bytes it wrote; never one written for a picture of another name. While a world of
    // the folder cannot be read whole, only the replaced world's own: a world that cannot be read
    // and shows it too shows a copy of this world's picture of the same name.
    bool SavesOwn(const QString& name, const QString& picture) const {
        const WrittenBitmaps::File* entry =
            written_.Status() == WrittenBitmaps::State::Read ? written_.Find(name) : nullptr;
        if (entry && entry->name != name)
            entry = nullptr;
        if (entry && entry->picture.compare(picture, Qt::CaseInsensitive) != 0)
            return false;
        if (owned_.count(name.toLower()) != 0)
            return true;
        return inputs_.whole && entry && WrittenBitmaps::StillWritten(folder_, *entry);
    }

    QString world_, worldFolder_, folder_;
    WrittenBitmaps written_;
    // What the rule looks at, read once: the names the folder's other worlds and meshes give
    // (through the program's keeping of what each file names; every other world file counts, a
    // second name made as a hard link of the replaced one among them: the save replaces the file
    // under its own name only, and the other name keeps the old world with the pictures it
    // names) and the entries of the folders their lookups read.
    SaveFolderView::ForNames inputs_{{}, true, {}, std::make_shared<FolderFiles::ByEngineName>()};
    std::set<QString> owned_; // in lower case
    // The engine names (in lower case) the other worlds and meshes give.
    std::unordered_set<QString> namedEngineNames_;
    std::vector<std::shared_ptr<const NamedPictures::Names>> manyNames_; // asked each apart
    static constexpr size_t kFewNames = 64;
    mutable std::map<QString, WrittenBitmaps> lists_; // of the folders pictures were loaded from
};

// A digest of a picture's size, palette and some of its pixels, spread over it: equal pictures
// have equal digests, found among many without reading every pixel of every picture.
uint32_t PixelDigest(const BitmapPixels& p) {
    Crc32 crc;
    const int32_t size[3] = {p.width, p.height, p.paletteSize};
    crc.Update(reinterpret_cast<const uint8_t*>(size), sizeof size);
    crc.Update(reinterpret_cast<const uint8_t*>(p.palette.data()), sizeof p.palette);
    constexpr size_t kSamples = 256;
    uint8_t samples[kSamples];
    const size_t n = std::min(kSamples, p.indices.size());
    for (size_t i = 0; i < n; ++i)
        samples[i] = p.indices[i * p.indices.size() / n];
    crc.Update(samples, n);
    return crc.Value();
}

// A plain, unique file name per distinct picture: bitmaps that differ only in their transparent
// index share one file. A name the bitmaps folder holds for another world or the user is passed
// over for a free one, as a name already taken in this save is; the free one is made from the
// picture's own name, so that it does not grow from save to save.
void NameBitmapFiles(Selection& s, const BitmapsFolderNames& folder) {
    // Each bitmap is compared only with those of its digest, and each name looked up once: a save
    // of many pictures costs in proportion to them.
    struct Written {
        std::string file;
        const BitmapPixels* pixels;
    };
    std::unordered_multimap<uint32_t, Written> byDigest;
    std::unordered_set<QString> taken;         // the files of this save, in lower case
    std::unordered_map<std::string, int> next; // the number to try next for a stem, past the first
    for (uint32_t h : s.bitmaps) {
        const Bitmap& b = *BitmapStore::Get().Find(h);
        const uint32_t digest = PixelDigest(*b.pixels);
        std::string file;
        for (auto [it, end] = byDigest.equal_range(digest); it != end; ++it)
            if (it->second.pixels == b.pixels.get() || it->second.pixels->SameAs(*b.pixels)) {
                file = it->second.file;
                break;
            }
        if (file.empty()) {
            // The picture's own name, as its world file kept it or as its folder's list of
            // written files has it; the file's name otherwise.
            std::string stem = b.picture.empty() ? folder.PictureName(b.name) : b.picture;
            if (!FileNames::IsPlainName(stem + ".bmp") || stem.empty())
                stem = "bitmap";
            const auto free = [&](const std::string& f) {
                return taken.count(QString::fromStdString(f).toLower()) == 0 && folder.MayWrite(f, stem);
            };
            // A name passed over stays passed over for the rest of the save: the next picture of
            // the same stem goes on from the last number tried.
            const std::string key = QString::fromStdString(stem).toLower().toStdString();
            int& k = next.emplace(key, 2).first->second;
            file = stem + ".bmp";
            if (k > 2 || !free(file))
                for (file = stem + "_" + std::to_string(k) + ".bmp"; !free(file);)
                    file = stem + "_" + std::to_string(++k) + ".bmp";
            taken.insert(QString::fromStdString(file).toLower());
            byDigest.emplace(digest, Written{file, b.pixels.get()});
            s.pictureOfFile[file] = stem;
        }
        s.bitmapNames.push_back(file);
    }
}

// The file about to be replaced, held open so that the rename over it only unlinks it. Its last
// close then frees its blocks and cached pages, tens of milliseconds for a large file that the
// save would otherwise wait for inside the rename; Release does that on a thread of its own.
class OldFile {
public:
    // A link is held where it leads, the file the save replaces; anything but a plain file is
    // not held.
    explicit OldFile(const QString& path) : file_(path, PlainFile::Links::Follow) {}
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    void Release() {
#if defined(__unix__)
        if (const int fd = file_.Release(); fd >= 0)
            std::thread([fd] { ::close(fd); }).detach();
#endif
    }

private:
    PlainFile file_;
};

// Buffers for the parts of large chunks, kept from save to save: made afresh, a large save's
// buffers would be new memory every time, whose first touches cost more than filling them.
class PartRing {
public:
    struct Part {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        uint32_t crc = 0;
        std::atomic<uint32_t> ready{0}; // the number of the part it holds, plus one
    };

    static PartRing& Get() {
        static PartRing ring;
        return ring;
    }

    // Room for two parts a thread, every slot empty; answers the number of slots.
    uint32_t Prepare(int32_t threads) {
        const size_t want = std::clamp<size_t>(2 * static_cast<size_t>(threads), 4, 64);
        if (want > count_) {
            auto more = std::make_unique<Part[]>(want);
            for (size_t i = 0; i < count_; ++i)
                more[i].bytes = std::move(parts_[i].bytes);
            parts_ = std::move(more);
            count_ = want;
        }
        for (size_t i = 0; i < count_; ++i) {
            if (!parts_[i].bytes)
                parts_[i].bytes = std::make_unique_for_overwrite<uint8_t[]>(kPartBytes);
            parts_[i].ready.store(0, std::memory_order_relaxed);
        }
        return static_cast<uint32_t>(want);
    }

    Part& Slot(size_t i) {
        if (count_ == 0)
            Prepare(1);
        return parts_[i];
    }

private:
    std::unique_ptr<Part[]> parts_;
    size_t count_ = 0;
};

class FileWriter {
public:
    FileWriter(World& w, const Selection& s, int32_t flags) : w_(w), s_(s), flags_(flags) {}

    // One sink writes the whole file; chunks whose size follows from their record counts are
    // written once, the others are measured first.
    bool Write(QIODevice& dev) {
        ByteSink out(&dev);
        out.Bytes(wf::kMagic, sizeof wf::kMagic);
        out.U16(wf::kMajor);
        out.U16(wf::kMinor);
        out.U32(static_cast<uint32_t>(flags_));
        const auto names = PolygonNameList();
        const auto colours = PointColourList();
        const auto brightness = PointBrightnessList();
        const auto secondUv = SecondCoordinates();
        const auto polygonValues = PolygonValueList();
        const auto groupValues = GroupValueList();
        const uint64_t polygonBytes = 4 + uint64_t{kPolygonRecordBytes} * s_.polygons.size();
        const uint64_t pointBytes = 8 + uint64_t{wf::kPointBytes} * s_.points;
        const auto pictures = PictureNameList();
        bool ok = Chunk(out, "BMPS", [&](ByteSink& o) { Bitmaps(o); }) &&
                  (pictures.empty() || Chunk(out, "BNAM", [&](ByteSink& o) { NamedRecords(o, pictures); })) &&
                  Chunk(out, "ANIM", [&](ByteSink& o) { Animations(o); }) &&
                  Chunk(out, "MATL", [&](ByteSink& o) { Materials(o); }) &&
                  (!SurfaceLightWanted() || Chunk(out, "MLIT", [&](ByteSink& o) { SurfaceLight(o); })) &&
                  (!SurfaceColoursWanted() || Chunk(out, "MCOL", [&](ByteSink& o) { SurfaceColours(o); })) &&
                  (!OwnNormalsWanted() || Chunk(out, "MNRM", [&](ByteSink& o) { OwnNormals(o); })) &&
                  Chunk(out, "GRPS", [&](ByteSink& o) { Groups(o); }) &&
                  Chunk(out, "POLY", polygonBytes, [&](ByteSink& o) { Polygons(o); }) &&
                  Chunk(out, "PNTS", pointBytes, [&](ByteSink& o) { Points(o); }) &&
                  Chunk(out, "PNAM", [&](ByteSink& o) { NamedRecords(o, names); }) &&
                  Chunk(out, "PRGB", 4 + 7 * uint64_t{colours.size()},
                        [&](ByteSink& o) { PointColours(o, colours); }) &&
                  Chunk(out, "PBRI", 4 + 12 * uint64_t{brightness.size()},
                        [&](ByteSink& o) { PointBrightness(o, brightness); }) &&
                  (secondUv.empty() || Chunk(out, "PUV2", 4 + 12 * uint64_t{secondUv.size()},
                                             [&](ByteSink& o) { PointSecondCoordinates(o, secondUv); })) &&
                  (s_.patches.empty() || Chunk(out, "PTCH", [&](ByteSink& o) {
                       patchfile::Write(o, w_, s_.patches, s_.polygonFile, s_.materialFile);
                   }));
        // Stored values of polygons and groups, only when some differ from the defaults.
        ok = ok && (polygonValues.empty() || Chunk(out, "PVAL", 4 + 14 * uint64_t{polygonValues.size()},
                                                   [&](ByteSink& o) { PolygonValues(o, polygonValues); }));
        ok = ok && (groupValues.empty() || Chunk(out, "GVAL", 4 + 37 * uint64_t{groupValues.size()},
                                                 [&](ByteSink& o) { GroupValues(o, groupValues); }));
        if (ok && (flags_ & wf::kSaveWorldEntities))
            ok = Chunk(out, "TRKS", [&](ByteSink& o) { Tracks(o); }) &&
                 Chunk(out, "CAMS", [&](ByteSink& o) { Cameras(o); }) &&
                 Chunk(out, "LITS", [&](ByteSink& o) { Lights(o); }) &&
                 Chunk(out, "BKGS", [&](ByteSink& o) { Backgrounds(o); }) &&
                 Chunk(out, "ENVI", [&](ByteSink& o) { Environment(o); });
        return ok && Chunk(out, "END ", 0, [](ByteSink&) {}) && out.Flush();
    }

private:
    static constexpr uint32_t kPolygonRecordBytes = 11; // group, material, count, flags

    // Measures the body, then writes it.
    template <class Body> bool Chunk(ByteSink& out, const char (&tag)[5], Body&& body) {
        ByteSink measure;
        body(measure);
        return Chunk(out, tag, measure.Count(), body);
    }

    // Writes the header, the body of `size` bytes and the body's CRC-32; a body of another size
    // fails the save rather than write a header that lies.
    template <class Body> bool Chunk(ByteSink& out, const char (&tag)[5], uint64_t size, Body&& body) {
        out.U32(wf::Tag(tag));
        out.U32(wf::kChunkVersion);
        out.U64(size);
        const uint64_t start = out.Count();
        out.StartCrc();
        body(out);
        if (!out.Ok() || out.Count() - start != size)
            return false;
        out.U32(out.Crc());
        return out.Ok();
    }

    uint32_t EntityRef(uint32_t handle, uint8_t& kind) const {
        kind = ImageRef::None;
        uint32_t index = wf::kNoRef;
        switch (w_.KindOf(static_cast<int32_t>(handle))) {
        case Kind::Group: {
            const uint32_t g = w_.GroupIndex(static_cast<int32_t>(handle));
            index = g == kNone ? wf::kNoRef : s_.groupFile[g];
            kind = ImageRef::Group;
            break;
        }
        case Kind::Camera:
            index = Lookup(s_.cameraFile, handle);
            kind = ImageRef::Camera;
            break;
        case Kind::Light:
            index = Lookup(s_.lightFile, handle);
            kind = ImageRef::Light;
            break;
        case Kind::Track:
            index = Lookup(s_.trackFile, handle);
            kind = ImageRef::Track;
            break;
        default:
            break;
        }
        if (index == wf::kNoRef)
            kind = ImageRef::None;
        return index;
    }

    void Ref(ByteSink& o, uint32_t handle) const {
        uint8_t kind;
        const uint32_t index = EntityRef(handle, kind);
        o.U8(kind);
        o.U32(index);
    }

    void MotionOut(ByteSink& o, const Motion& m) const {
        o.I32(m.chaseType);
        o.Text(m.nameToChase);
        Ref(o, m.chasedEntity);
        o.V3(m.chaseOffset);
        o.F64(m.chaseDistance);
        o.F64(m.chaseSoftness);
        o.Text(m.trackName);
        o.U32(Lookup(s_.trackFile, m.track));
        o.V3(m.trackOffset);
        o.I32(m.nextPointOnTrack);
        o.F64(m.absoluteSpeed);
        o.V3(m.speed);
        o.V3(m.force);
        o.F64(m.friction);
        o.F64(m.elasticity);
        o.F64(m.maxSpeed);
    }

    void Bitmaps(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.bitmaps.size()));
        for (size_t i = 0; i < s_.bitmaps.size(); ++i) {
            o.Text(s_.bitmapNames[i]);
            o.I16(BitmapStore::Get().Find(s_.bitmaps[i])->transparentIndex);
        }
    }

    // The bitmap records whose file is not named after their picture, with the picture's name.
    std::vector<std::pair<uint32_t, const std::string*>> PictureNameList() const {
        std::vector<std::pair<uint32_t, const std::string*>> list;
        for (size_t i = 0; i < s_.bitmaps.size(); ++i) {
            const auto picture = s_.pictureOfFile.find(s_.bitmapNames[i]);
            if (picture != s_.pictureOfFile.end() && s_.bitmapNames[i] != picture->second + ".bmp")
                list.emplace_back(static_cast<uint32_t>(i), &picture->second);
        }
        return list;
    }

    void Animations(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.animations.size()));
        for (uint32_t h : s_.animations) {
            const Animation& a = *AnimationStore::Get().Find(h);
            o.Text(a.name);
            o.U8(a.saveFlag ? 1 : 0);
            // Frames whose bitmap is not saved are left out, so positions are counted again.
            std::array<std::vector<uint32_t>, Animation::kDirections> frames;
            size_t positions = 0;
            for (int d = 0; d < Animation::kDirections; ++d) {
                for (uint32_t b : a.frames[static_cast<size_t>(d)]) {
                    const uint32_t f = Lookup(s_.bitmapFile, b);
                    if (f != wf::kNoRef)
                        frames[static_cast<size_t>(d)].push_back(f);
                }
                positions = std::max(positions, frames[static_cast<size_t>(d)].size());
            }
            o.U32(static_cast<uint32_t>(positions));
            for (size_t p = 0; p < positions; ++p)
                o.I32(p < a.times.size() ? a.times[p] : Animation::kDefaultFrameTime);
            for (const auto& d : frames) {
                o.U32(static_cast<uint32_t>(d.size()));
                for (uint32_t f : d)
                    o.U32(f);
            }
        }
    }

    void Materials(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.materials.size()));
        for (const Material* mp : s_.materialValues) {
            const Material& m = *mp;
            o.U8(m.fillType);
            for (uint8_t c : m.rgb)
                o.U8(c);
            o.U32(m.fillType == 1   ? Lookup(s_.bitmapFile, m.fill)
                  : m.fillType == 0 ? Lookup(s_.animationFile, m.fill)
                                    : wf::kNoRef);
            o.U32(Lookup(s_.bitmapFile, m.secondBitmap));
            o.F64(m.lightDiminution);
            o.I32(m.brightness);
            o.I32(m.orientation);
            o.I16(m.transparentIndex);
            o.U8(m.translucent);
            o.U8(m.specularShining);
        }
    }

    // Written only when a saved surface differs from the default, so a file without such
    // values reads the same in a reader that does not know the chunk.
    bool SurfaceLightWanted() const {
        const Material plain;
        return std::any_of(s_.materialValues.begin(), s_.materialValues.end(), [&](const Material* m) {
            return m->ambient != plain.ambient || m->diffuse != plain.diffuse ||
                   m->specular != plain.specular || m->hasLight != 0;
        });
    }

    void SurfaceLight(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.materialValues.size()));
        for (const Material* m : s_.materialValues) {
            o.I32(m->ambient);
            o.I32(m->diffuse);
            o.I32(m->specular);
            o.U8(m->hasLight);
            for (uint8_t c : m->light)
                o.U8(c);
        }
    }

    bool SurfaceColoursWanted() const {
        return std::any_of(s_.materialValues.begin(), s_.materialValues.end(),
                           [](const Material* m) { return m->hasColours != 0; });
    }

    void SurfaceColours(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.materialValues.size()));
        for (const Material* m : s_.materialValues) {
            o.U8(m->hasColours);
            for (uint8_t c : m->specularRgb)
                o.U8(c);
            for (uint8_t c : m->emissiveRgb)
                o.U8(c);
        }
    }

    bool OwnNormalsWanted() const {
        return std::any_of(s_.materialValues.begin(), s_.materialValues.end(),
                           [](const Material* m) { return m->ownNormals != 0; });
    }

    void OwnNormals(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.materialValues.size()));
        for (const Material* m : s_.materialValues)
            o.U8(m->ownNormals);
    }

    void Groups(ByteSink& o) const {
        std::vector<uint32_t> rank(w_.groups.size(), 0);
        uint32_t next = 0;
        for (uint32_t g = w_.FirstGroup(); g != kNone; g = w_.groups[g].allNext)
            if (s_.groupFile[g] != wf::kNoRef)
                rank[g] = next++;
        o.U32(static_cast<uint32_t>(s_.groups.size()));
        for (uint32_t gi : s_.groups) {
            const Group& g = w_.groups[gi];
            const bool top = g.father == kNone || s_.groupFile[g.father] == wf::kNoRef;
            o.U32(top ? wf::kNoRef : s_.groupFile[g.father]);
            o.U32(rank[gi]);
            o.Text(g.name);
            o.U8(static_cast<uint8_t>((g.disabled ? wf::kGroupDisabled : 0) |
                                      (g.isStatic ? wf::kGroupStatic : 0) |
                                      (g.falling ? wf::kGroupFalling : 0)));
            for (const Vec3& a : g.axes)
                o.V3(a);
            o.V3(g.rotateReference);
            o.V3(g.anchor);
            MotionOut(o, g.motion);
            o.F64(g.fallHeight);
            o.I32(g.fallThrough);
        }
    }

    void Polygons(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.polygons.size()));
        const uint32_t parts =
            static_cast<uint32_t>((s_.polygons.size() + kPartPolygons - 1) / kPartPolygons);
        InParts(o, parts, [&](uint32_t part, uint8_t* out) {
            const size_t first = size_t{part} * kPartPolygons;
            const size_t end = std::min(s_.polygons.size(), first + kPartPolygons);
            for (size_t i = first; i < end; ++i, out += kPolygonRecordBytes)
                PolygonRecord(w_.polygons[s_.polygons[i]], out);
            return (end - first) * kPolygonRecordBytes;
        });
    }

    void PolygonRecord(const Polygon& p, uint8_t* out) const {
        const uint32_t group = s_.groupFile[p.group], material = s_.materialFile[p.material];
        const uint16_t count = p.count;
        const uint8_t flags = static_cast<uint8_t>(((p.flags & Polygon::kDisabled) ? wf::kPolyDisabled : 0) |
                                                   ((p.flags & Polygon::kRotated) ? wf::kPolyRotated : 0));
        std::memcpy(out, &group, 4);
        std::memcpy(out + 4, &material, 4);
        std::memcpy(out + 8, &count, 2);
        out[10] = flags;
    }

    void Points(ByteSink& o) const {
        o.U64(s_.points);
        const uint32_t parts = static_cast<uint32_t>(s_.pointParts.size());
        InParts(o, parts, [&](uint32_t part, uint8_t* out) {
            const uint64_t total = std::min<uint64_t>(kPartPoints, s_.points - uint64_t{part} * kPartPoints);
            auto [file, at] = s_.pointParts[part];
            for (uint64_t left = total; left > 0; ++file, at = 0) {
                const Polygon& p = w_.polygons[s_.polygons[file]];
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(left, p.count - at));
                for (uint32_t i = p.firstPoint + at, e = i + n; i < e; ++i, out += wf::kPointBytes)
                    PointRecord(i, out);
                left -= n;
            }
            return static_cast<size_t>(total) * wf::kPointBytes;
        });
    }

    void PointRecord(uint32_t i, uint8_t* out) const {
        const Point& pt = w_.points[i];
        const Normal3 normal = w_.NormalOf(i);
        static_assert(sizeof pt.xyz + sizeof pt.uv + sizeof normal == wf::kPointBytes);
        std::memcpy(out, pt.xyz, sizeof pt.xyz);
        std::memcpy(out + sizeof pt.xyz, pt.uv, sizeof pt.uv);
        std::memcpy(out + sizeof pt.xyz + sizeof pt.uv, normal.data(), sizeof normal);
    }

    // Makes `parts` parts of a chunk's records (`encode` fills a part's buffer and answers its
    // length) and writes them in order. A chunk of kThreadedParts or more has its parts made on
    // all threads, each summed there, into a ring of kept buffers, while this thread writes the
    // ones before them and joins their checksums.
    template <class Encode> void InParts(ByteSink& o, uint32_t parts, Encode&& encode) const {
        static const Crc32Shift shift(kPartBytes);
        PartRing& ring = PartRing::Get();
        if (parts < kThreadedParts) {
            for (uint32_t part = 0; part < parts; ++part) {
                const size_t size = encode(part, ring.Slot(0).bytes.get());
                o.Block(ring.Slot(0).bytes.get(), size, Crc32::Of(ring.Slot(0).bytes.get(), size), shift);
            }
            return;
        }
        ThreadPool& pool = EnginePool();
        const uint32_t ringSize = ring.Prepare(pool.Size());
        std::atomic<uint32_t> written{0};
        std::atomic<bool> failed{false};
        auto make = [&](int32_t task) {
            const uint32_t part = static_cast<uint32_t>(task);
            // Its slot is free once the part that held it before is written.
            for (uint32_t w = written.load(std::memory_order_acquire); w + ringSize <= part;
                 w = written.load(std::memory_order_acquire))
                written.wait(w, std::memory_order_acquire);
            PartRing::Part& slot = ring.Slot(part % ringSize);
            if (!failed.load(std::memory_order_relaxed)) {
                slot.size = encode(part, slot.bytes.get());
                slot.crc = Crc32::Of(slot.bytes.get(), slot.size);
            }
            slot.ready.store(part + 1, std::memory_order_release);
            slot.ready.notify_all();
        };
        // The pool's run blocks its caller, so a thread of its own starts it while this one writes.
        std::thread makers([&] { pool.ParallelFor(static_cast<int32_t>(parts), make); });
        for (uint32_t part = 0; part < parts; ++part) {
            PartRing::Part& slot = ring.Slot(part % ringSize);
            for (uint32_t r = slot.ready.load(std::memory_order_acquire); r != part + 1;
                 r = slot.ready.load(std::memory_order_acquire))
                slot.ready.wait(r, std::memory_order_acquire);
            // After a failed write the rest are neither made nor written; the save fails.
            if (!failed.load(std::memory_order_relaxed)) {
                o.Block(slot.bytes.get(), slot.size, slot.crc, shift);
                if (!o.Ok())
                    failed.store(true, std::memory_order_relaxed);
            }
            written.store(part + 1, std::memory_order_release);
            written.notify_all();
        }
        makers.join();
    }

    uint32_t PointOrdinal(uint32_t handle) const {
        const uint32_t poly = w_.Handles().Find(handle, Kind::Point);
        if (poly == kNone || poly >= s_.polygonOrdinal.size() || s_.polygonOrdinal[poly] == wf::kNoRef)
            return wf::kNoRef;
        const uint32_t i = w_.PointIndex(static_cast<int32_t>(handle));
        return i == kNone ? wf::kNoRef : s_.polygonOrdinal[poly] + (i - w_.polygons[poly].firstPoint);
    }

    // Saved polygons whose stored values or filtering differ from the defaults, in file order.
    std::vector<std::pair<uint32_t, uint32_t>> PolygonValueList() const {
        std::vector<std::pair<uint32_t, uint32_t>> list; // file index, store index
        if (w_.polygonValues.empty() && std::none_of(s_.materialValues.begin(), s_.materialValues.end(),
                                                     [](const Material* m) { return m->bilinear; }))
            return list;
        for (size_t i = 0; i < s_.polygons.size(); ++i) {
            const uint32_t p = s_.polygons[i];
            if (w_.polygonValues.count(w_.polygons[p].handle) || w_.MaterialOf(w_.polygons[p]).bilinear)
                list.emplace_back(static_cast<uint32_t>(i), p);
        }
        return list;
    }

    void PolygonValues(ByteSink& o, const std::vector<std::pair<uint32_t, uint32_t>>& list) const {
        o.U32(static_cast<uint32_t>(list.size()));
        for (const auto& [index, p] : list) {
            const auto it = w_.polygonValues.find(w_.polygons[p].handle);
            const kestrom::PolygonValues v =
                it == w_.polygonValues.end() ? kestrom::PolygonValues{} : it->second;
            o.U32(index);
            o.U8(static_cast<uint8_t>((v.collisional ? 0 : wf::kValueNotCollisional) |
                                      (v.releaseSave ? 0 : wf::kValueNoReleaseSave) |
                                      (w_.MaterialOf(w_.polygons[p]).bilinear ? wf::kValueBilinear : 0)));
            o.U8(v.bitmapTurns);
            o.I32(v.animationFrame);
            o.I32(v.ownData);
        }
    }

    std::vector<uint32_t> GroupValueList() const {
        std::vector<uint32_t> list;
        for (uint32_t g : s_.groups) {
            const Group& gr = w_.groups[g];
            if (gr.loadAsDisabled || gr.controlNumber != 0 || gr.physicsRotationSpace != 0 ||
                gr.physicsRotation.x != 0 || gr.physicsRotation.y != 0 || gr.physicsRotation.z != 0)
                list.push_back(g);
        }
        return list;
    }

    void GroupValues(ByteSink& o, const std::vector<uint32_t>& list) const {
        o.U32(static_cast<uint32_t>(list.size()));
        for (uint32_t g : list) {
            const Group& gr = w_.groups[g];
            o.U32(s_.groupFile[g]);
            o.U8(gr.loadAsDisabled ? 1 : 0);
            o.I32(gr.controlNumber);
            o.I32(gr.physicsRotationSpace);
            o.V3(gr.physicsRotation);
        }
    }

    std::vector<std::pair<uint32_t, const std::string*>> PolygonNameList() const {
        std::vector<std::pair<uint32_t, const std::string*>> names;
        for (const auto& [handle, name] : w_.polygonNames) {
            const uint32_t p = w_.PolygonIndex(static_cast<int32_t>(handle));
            if (p != kNone && s_.polygonFile[p] != wf::kNoRef)
                names.emplace_back(s_.polygonFile[p], &name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Records of a reference into a list of the file and a name: the polygons' names, the pictures'.
    static void NamedRecords(ByteSink& o, const std::vector<std::pair<uint32_t, const std::string*>>& names) {
        o.U32(static_cast<uint32_t>(names.size()));
        for (const auto& [index, name] : names) {
            o.U32(index);
            o.Text(*name);
        }
    }

    std::vector<std::pair<uint32_t, std::array<uint8_t, 3>>> PointColourList() const {
        std::vector<std::pair<uint32_t, std::array<uint8_t, 3>>> list;
        for (const auto& [handle, rgb] : w_.pointRgb)
            if (const uint32_t k = PointOrdinal(handle); k != wf::kNoRef)
                list.emplace_back(k, rgb);
        std::sort(list.begin(), list.end());
        return list;
    }

    void PointColours(ByteSink& o,
                      const std::vector<std::pair<uint32_t, std::array<uint8_t, 3>>>& list) const {
        o.U32(static_cast<uint32_t>(list.size()));
        for (const auto& [k, rgb] : list) {
            o.U32(k);
            for (uint8_t c : rgb)
                o.U8(c);
        }
    }

    std::vector<std::pair<uint32_t, double>> PointBrightnessList() const {
        std::vector<std::pair<uint32_t, double>> list;
        for (const auto& [handle, value] : w_.pointBrightness)
            if (const uint32_t k = PointOrdinal(handle); k != wf::kNoRef)
                list.emplace_back(k, value);
        std::sort(list.begin(), list.end());
        return list;
    }

    void PointBrightness(ByteSink& o, const std::vector<std::pair<uint32_t, double>>& list) const {
        o.U32(static_cast<uint32_t>(list.size()));
        for (const auto& [k, value] : list) {
            o.U32(k);
            o.F64(value);
        }
    }

    std::vector<std::pair<uint32_t, std::array<float, 2>>> SecondCoordinates() const {
        std::vector<std::pair<uint32_t, std::array<float, 2>>> list;
        for (const auto& [handle, uv] : w_.pointUv2)
            if (const uint32_t k = PointOrdinal(handle); k != wf::kNoRef)
                list.emplace_back(k, uv);
        std::sort(list.begin(), list.end());
        return list;
    }

    void PointSecondCoordinates(ByteSink& o,
                                const std::vector<std::pair<uint32_t, std::array<float, 2>>>& list) const {
        o.U32(static_cast<uint32_t>(list.size()));
        for (const auto& [k, uv] : list) {
            o.U32(k);
            o.F32(uv[0]);
            o.F32(uv[1]);
        }
    }

    void Tracks(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.tracks.size()));
        for (uint32_t h : s_.tracks) {
            const Track& t = *w_.FindEntity(w_.tracks, Kind::Track, static_cast<int32_t>(h));
            o.Text(t.name);
            o.U8(t.cyclic ? 1 : 0);
            o.U32(static_cast<uint32_t>(t.points.size()));
            for (const Vec3& p : t.points)
                o.V3(p);
        }
    }

    void Cameras(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.cameras.size()));
        for (uint32_t h : s_.cameras) {
            const Camera& c = *w_.FindEntity(w_.cameras, Kind::Camera, static_cast<int32_t>(h));
            o.Text(c.name);
            o.V3(c.location);
            for (const Vec3& a : c.axes)
                o.V3(a);
            for (double v : {c.zoom, c.distanceFromEye, c.tilt, c.head, c.bank, c.focus})
                o.F64(v);
            o.U8(c.perspective ? 1 : 0);
            o.I32(c.parallelWidth);
            o.I32(c.parallelHeight);
            MotionOut(o, c.motion);
        }
    }

    void Lights(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.lights.size()));
        for (uint32_t h : s_.lights) {
            const Light& l = *w_.FindEntity(w_.lights, Kind::Light, static_cast<int32_t>(h));
            o.Text(l.name);
            o.I32(l.type);
            o.V3(l.location);
            o.V3(l.direction);
            for (uint8_t c : l.rgb)
                o.U8(c);
            for (double v : {l.ambient, l.diffuse, l.specular, l.specularShining, l.reach})
                o.F64(v);
            Ref(o, l.target);
            o.U8(static_cast<uint8_t>((l.disabled ? wf::kLightDisabled : 0) |
                                      (l.rayTracing ? wf::kLightRayTracing : 0) |
                                      (l.activateBeforeRender ? wf::kLightBeforeRender : 0)));
            o.I32(l.activateOperation);
        }
    }

    void Backgrounds(ByteSink& o) const {
        o.U32(static_cast<uint32_t>(s_.backgrounds.size()));
        for (uint32_t h : s_.backgrounds) {
            const Background& b = *w_.FindEntity(w_.backgrounds, Kind::Background, static_cast<int32_t>(h));
            o.Text(b.name);
            o.U32(Lookup(s_.bitmapFile, b.bitmap));
            for (double v : {b.bottom, b.bottomIntensity, b.distance, b.intensityStep})
                o.F64(v);
        }
    }

    void Environment(ByteSink& o) const {
        for (uint8_t c : w_.fogRgb)
            o.U8(c);
        o.F64(w_.fogIntensity);
        o.U32(Lookup(s_.backgroundFile, w_.usedBackground));
        o.U32(Lookup(s_.cameraFile, w_.currentCamera));
    }

    World& w_;
    const Selection& s_;
    int32_t flags_;
};

// The world file and its bitmaps, replaced as one through a journal (see SaveJournal). The folder's
// list of written files goes with them, with this save's files added.
bool SaveWithBitmaps(const QString& path, const QString& bitmapsFolder, const Selection& s, int32_t flags,
                     const BitmapsFolderNames& folder, SaveJournal::Lasting lasting, std::string& error) {
    const QFileInfo target(path);
    SaveJournal journal(bitmapsFolder, target.absoluteFilePath(), lasting);
    if (!journal.Open(error))
        return false;
    std::error_code made;
    const int fd = DiskCalls::Create(journal.WorldStagePath(), O_WRONLY | O_EXCL, 0666, made);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        error = "cannot write " + path.toStdString() + ": " +
                (fd < 0 ? made.message() : file.errorString().toStdString());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    FileWriter writer(World::Get(), s, flags);
    bool written = writer.Write(file) && file.error() == QFileDevice::NoError;
    // On the disk before it goes in place of the old file, as the bitmaps are.
    std::error_code unsynced;
    written = written && file.flush() && DiskCalls::SyncFile(fd, journal.WorldStagePath(), unsynced);
    // The cause of a failed write, taken before the close that forgets it (a full disk, say).
    const QString failed = written    ? QString()
                           : unsynced ? QString::fromStdString(unsynced.message())
                                      : file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        error = "cannot write " + path.toStdString() + ": " +
                (written ? file.errorString() : failed).toStdString();
        return false;
    }
    // A list that is no plain file of a list's size is left as it is, and the save goes on without.
    const bool listed = folder.Written().Status() != WrittenBitmaps::State::Refused;
    WrittenBitmaps list =
        folder.Written().Status() == WrittenBitmaps::State::Read ? folder.Written() : WrittenBitmaps();
    const QString world = WrittenBitmaps::WorldOf(folder.Folder(), folder.WorldFolder());
    // Maps of the same texels share a file: a light-mapped scan has some 100,000 maps in a few
    // thousand files.
    std::unordered_set<std::string> done;
    SyncedFiles files;
    // A file of the name where the world is going that holds exactly these bytes, on the disk, is
    // left as it is: a later save of a world whose pictures did not change writes none of them.
    // The name is one the save may write (NameBitmapFiles), so leaving it is never less safe.
    const QDir going(folder.Folder());
    const auto write = [&](const std::string& name, const QByteArray& bytes) {
        return (!folder.Folder().isEmpty() &&
                SettledFiles::Holds(going.filePath(QString::fromStdString(name)), bytes)) ||
               files.Write(journal.StagePath(name), bytes, error);
    };
    for (size_t i = 0; i < s.bitmaps.size(); ++i) {
        if (done.count(s.bitmapNames[i]) != 0)
            continue;
        const Bitmap& b = *BitmapStore::Get().Find(s.bitmaps[i]);
        // The list's checksum is taken of the bytes written, not of the file read back.
        const QByteArray whole = BmpEncoder::Palette(*b.pixels);
        if (!write(s.bitmapNames[i], whole))
            return false;
        done.insert(s.bitmapNames[i]);
        const auto picture = s.pictureOfFile.find(s.bitmapNames[i]);
        list.Put({QString::fromStdString(s.bitmapNames[i]),
                  QString::fromStdString(picture == s.pictureOfFile.end() ? std::string() : picture->second),
                  whole.size(),
                  Crc32::Of(reinterpret_cast<const uint8_t*>(whole.constData()),
                            static_cast<size_t>(whole.size())),
                  world});
    }
    if (listed && !write(WrittenBitmaps::kFileName.toStdString(), list.Bytes()))
        return false;
    if (!files.Finish(error))
        return false;
    journal.Synced();
    OldFile old(path);
    if (!journal.Replace(error) || !journal.Commit(error))
        return false;
    old.Release();
    return true;
}

} // namespace

bool WorldFileWriter::Save(const QString& path, int32_t group, int32_t flags, std::string& error,
                           const QString& namesFor, const SaveFolderView* held) {
    World& w = World::Get();
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir() || target.fileName().isEmpty()) {
        error = "no file name to save to";
        return false;
    }
    // One rule whatever the world holds: a missing world folder is made, as the bitmaps folder
    // of a world with pictures always made it and callers rely on.
    std::error_code made;
    if (!target.absoluteDir().exists() && !DiskCalls::MakePath(target.absolutePath(), made)) {
        error = "cannot create the folder " + target.absolutePath().toStdString() + ": " + made.message();
        return false;
    }
    uint32_t root = 0;
    if (group != 0) {
        root = w.GroupIndex(group);
        if (root == kNone || !w.FindGroup(group)) {
            error = "group " + std::to_string(group) + " does not exist";
            return false;
        }
    }
    const QString goingTo = namesFor.isEmpty() ? path : namesFor;
    Selection s;
    Select(w, root, flags, s);
    const bool writesBitmaps = (flags & wf::kSaveBitmapFiles) && !s.bitmaps.empty();
    // The folder where the world is going, as this save sees it throughout: the one kept with the
    // turn the program holds, or worked out now.
    const std::optional<SaveFolderView> own =
        held ? std::nullopt : std::optional(SaveFolderView::Of(goingTo));
    const SaveFolderView& view = held ? *held : *own;
    const QString& bitmapsFolder = view.BitmapsFolder();
    // What the other files of the folder name is read before the turn is taken (a program holding
    // it did so before it took it): while this save holds it, only what changed meanwhile is read.
    if (writesBitmaps && !held)
        view.ReadAhead();
    // Saves into one bitmaps folder take turns from choosing their bitmap file names until they
    // commit, so that none takes a file another wrote meanwhile. A save without pictures takes its
    // turn too where the folder is there: it changes what the folder's worlds name.
    std::unique_ptr<SaveFolderLock> turn;
    if (writesBitmaps || QFileInfo(bitmapsFolder).isDir()) {
        SaveFolderLock::Result result = SaveFolderLock::Result::Failed;
        turn = SaveFolderLock::Take(bitmapsFolder, SaveFolderLock::kSaveWait, result, error);
        if (!turn)
            return false;
    }
    // A save of the folder that was killed is taken back first: it must never be taken back later,
    // over this one, and the bitmap files are named by the folder as it stands without it. Written
    // aside, the files go through a journal of the folder they are written in first.
    const QString writtenIn = goingTo == path ? bitmapsFolder : PictureLookup::BitmapsFolderOf(path);
    SaveJournal::Recover(writtenIn);
    if (goingTo != path)
        SaveJournal::Recover(bitmapsFolder);
    // The bitmap files are named by what they would replace where the world is going; a save
    // that writes none names them as before.
    const BitmapsFolderNames folder(writesBitmaps ? &view : nullptr);
    NameBitmapFiles(s, folder);
    // Written aside, the files go into place later, through a journal that checks the names are
    // still what they were chosen by.
    if (goingTo != path) {
        std::vector<QString> chosen;
        for (size_t i = 0; writesBitmaps && i < s.bitmapNames.size(); ++i)
            chosen.push_back(QString::fromStdString(s.bitmapNames[i]));
        if (writesBitmaps)
            chosen.push_back(WrittenBitmaps::kFileName);
        ChosenBitmapNames::Note(goingTo, ChosenBitmapNames::Of(bitmapsFolder, folder.Entries(), chosen));
    }
    // Only a save that puts its files in place itself stands here; one written aside is put in
    // place through the journal (QOR_engine_save_journal_close).
    const auto stood = [&] {
        if (goingTo != path)
            return;
        // The next save's read ahead finds the folders as this one left them.
        FolderFiles::Left({view.WorldFolder(), bitmapsFolder});
        if (turn)
            SaveFolderLock::Stood(bitmapsFolder);
    };

    // A save written aside into a program's own folder needs its files' bytes on the disk, not
    // their names: the journal that puts them in place syncs those.
    const auto lasting = goingTo == path ? SaveJournal::Lasting::Durable : SaveJournal::Lasting::Scratch;
    // Everything is written aside first; the old files are replaced only once all of it is.
    if (writesBitmaps) {
        if (!SaveWithBitmaps(path, writtenIn, s, flags, folder, lasting, error))
            return false;
        stood();
        return true;
    }
    ReplacedFile file(path);
    std::string why;
    if (!file.Open(why)) {
        error = "cannot write " + path.toStdString() + ": " + why;
        return false;
    }
    FileWriter writer(w, s, flags);
    if (!writer.Write(file.File())) {
        error = "cannot write " + path.toStdString() + ": " + file.File().errorString().toStdString();
        return false;
    }
    OldFile old(path);
    if (!file.Commit(lasting == SaveJournal::Lasting::Durable, why)) {
        error = "cannot write " + path.toStdString() + ": " + why;
        return false;
    }
    old.Release();
    stood();
    return true;
}

} // namespace kestrom
