#include "formats/WorldBuilder.h"

#include "formats/PatchFile.h"
#include "formats/WorldFileFormat.h"
#include "formats/WorldFileReader.h"
#include "world/AnimationStore.h"
#include "world/World.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

namespace kestrom {

namespace {

uint32_t Handle(const std::vector<uint32_t>& handles, uint32_t index) {
    return index < handles.size() ? handles[index] : 0;
}

// Adds a copy of an entity read from a file under a fresh handle, alive and saved with the
// world, and records its handle so references in the file can be resolved to it.
template <class T>
T& AddRestored(World& w, std::vector<T>& store, Kind kind, const T& read, std::vector<uint32_t>& handles) {
    T& e = store[w.AddEntity(store, kind)];
    const uint32_t handle = e.handle;
    e = read;
    e.handle = handle;
    e.alive = true;
    e.saveFlag = true;
    handles.push_back(handle);
    return e;
}

struct Handles {
    std::vector<uint32_t> bitmaps, animations, tracks, groups, cameras, lights, backgrounds;
    std::vector<uint32_t> groupIndex; // store index per image group

    uint32_t Of(const ImageRef& r) const {
        switch (r.kind) {
        case ImageRef::Group:
            return Handle(groups, r.index);
        case ImageRef::Camera:
            return Handle(cameras, r.index);
        case ImageRef::Light:
            return Handle(lights, r.index);
        case ImageRef::Track:
            return Handle(tracks, r.index);
        default:
            return 0;
        }
    }
    void Resolve(const ImageMotion& im, Motion& m) const {
        m = im.motion;
        m.chasedEntity = Of(im.chased);
        m.track = Handle(tracks, im.track);
    }
};

} // namespace

bool WorldBuilder::Fits(const WorldImage& im, std::string& error) {
    const World& w = World::Get();
    const uint64_t limit = HandleTable::kMaxIndex;
    if (w.polygons.size() + im.polygons.size() >= limit || w.groups.size() + im.groups.size() + 1 >= limit ||
        w.points.size() + im.PointCount() >= (uint64_t{1} << 32)) {
        error = "the world would hold more objects than the engine can address";
        return false;
    }
    return true;
}

uint32_t WorldBuilder::Build(const WorldImage& im, const std::vector<FoundBitmap>& found,
                             const std::string& holder, bool* pointsRead) {
    World& w = World::Get();
    const bool replace = holder.empty();
    if (replace)
        w.Reset(true); // the old world's memory takes the new one without faulting it in again
    const size_t pointTotal = im.PointCount();
    w.Handles().Expect(im.polygons.size() + pointTotal + im.groups.size() + im.cameras.size() +
                       im.lights.size() + im.tracks.size() + im.backgrounds.size() + im.bitmaps.size() +
                       im.animations.size() + 1);
    Handles h;

    for (size_t i = 0; i < im.bitmaps.size(); ++i) {
        uint32_t b = 0;
        if (i < found.size() && found[i].pixels) {
            b = BitmapStore::Get().FindByName(found[i].engineName, im.bitmaps[i].transparentIndex);
            // A bitmap out of the world that the file names comes back into it.
            if (b) {
                BitmapStore::Get().SetSaveFlag(b, true);
            } else {
                b = BitmapStore::Get().Add(found[i].engineName, im.bitmaps[i].transparentIndex,
                                           found[i].pixels, found[i].picture);
                BitmapStore::Get().SetFile(b, found[i].file);
            }
        }
        h.bitmaps.push_back(b);
    }
    for (const ImageAnimation& ia : im.animations) {
        const uint32_t a = AnimationStore::Get().Create(ia.name);
        Animation& an = *AnimationStore::Get().Find(a);
        an.saveFlag = ia.saveFlag;
        for (size_t d = 0; d < ia.frames.size(); ++d)
            for (uint32_t f : ia.frames[d])
                if (const uint32_t b = Handle(h.bitmaps, f))
                    an.frames[d].push_back(b);
        an.times = ia.times;
        an.FitTimes();
        h.animations.push_back(a);
    }
    for (const Track& t : im.tracks)
        AddRestored(w, w.tracks, Kind::Track, t, h.tracks);

    // Groups: created in their old creation order, then hung in file (pre)order so that every
    // father keeps its sub-groups in their old order.
    const uint32_t holderIndex = replace ? 0 : w.CreateGroup(holder.c_str());
    std::vector<uint32_t> byRank(im.groups.size());
    std::iota(byRank.begin(), byRank.end(), 0u);
    std::sort(byRank.begin(), byRank.end(),
              [&](uint32_t a, uint32_t b) { return im.groups[a].rank < im.groups[b].rank; });
    h.groupIndex.assign(im.groups.size(), kNone);
    h.groups.assign(im.groups.size(), 0);
    for (uint32_t i : byRank) {
        h.groupIndex[i] = w.CreateGroup(im.groups[i].name.c_str());
        h.groups[i] = w.groups[h.groupIndex[i]].handle;
    }
    for (size_t i = 0; i < im.groups.size(); ++i) {
        const ImageGroup& ig = im.groups[i];
        const uint32_t father = ig.father == kNone ? holderIndex : h.groupIndex[ig.father];
        w.SetFather(h.groupIndex[i], father);
    }

    for (const ImageCamera& ic : im.cameras)
        AddRestored(w, w.cameras, Kind::Camera, ic.camera, h.cameras);
    for (const ImageLight& il : im.lights)
        AddRestored(w, w.lights, Kind::Light, il.light, h.lights);
    for (const ImageBackground& ib : im.backgrounds)
        AddRestored(w, w.backgrounds, Kind::Background, ib.background, h.backgrounds).bitmap =
            Handle(h.bitmaps, ib.bitmap);
    // References between entities, now that every one has its handle.
    for (size_t i = 0; i < im.groups.size(); ++i) {
        const ImageGroup& ig = im.groups[i];
        Group& g = w.groups[h.groupIndex[i]];
        w.SetGroupDisabled(g, ig.disabled);
        g.isStatic = ig.isStatic;
        std::copy(std::begin(ig.axes), std::end(ig.axes), g.axes);
        g.rotateReference = ig.rotateReference;
        g.anchor = ig.anchor;
        h.Resolve(ig.motion, g.motion);
        g.falling = ig.falling;
        g.fallHeight = ig.fallHeight;
        g.fallThrough = ig.fallThrough;
    }
    for (size_t i = 0; i < im.cameras.size(); ++i)
        h.Resolve(im.cameras[i].motion,
                  w.FindEntity(w.cameras, Kind::Camera, static_cast<int32_t>(h.cameras[i]))->motion);
    for (size_t i = 0; i < im.lights.size(); ++i)
        w.FindEntity(w.lights, Kind::Light, static_cast<int32_t>(h.lights[i]))->target =
            h.Of(im.lights[i].target);
    if (replace && im.hasEnvironment) {
        std::copy(std::begin(im.fogRgb), std::end(im.fogRgb), w.fogRgb);
        w.fogIntensity = im.fogIntensity;
        w.usedBackground = Handle(h.backgrounds, im.usedBackground);
        w.currentCamera = Handle(h.cameras, im.currentCamera);
    }

    // Materials: interned once each; a fill whose bitmap or animation is missing shows the colour.
    std::vector<uint32_t> materialIndex(im.materials.size(), kNone);
    auto materialFor = [&](Polygon& p, uint32_t m) {
        if (materialIndex[m] != kNone) {
            p.material = materialIndex[m];
            return;
        }
        const ImageMaterial& source = im.materials[m];
        Material mat = source.material;
        mat.fill = mat.fillType == 1   ? Handle(h.bitmaps, source.fill)
                   : mat.fillType == 0 ? Handle(h.animations, source.fill)
                                       : 0;
        if (mat.fillType != 2 && mat.fill == 0 && source.fill != kNone)
            mat.fillType = 2;
        mat.secondBitmap = Handle(h.bitmaps, source.second);
        w.SetMaterial(p, mat);
        materialIndex[m] = p.material;
    };

    // Polygons and points go straight into the store, in bulk and on all threads: each polygon's
    // points are decoded from the file into the pool once. A replaced world's pools were kept:
    // the new points go into memory already in use. First the materials, interned in the order
    // the polygons first use them, as one by one.
    const size_t polygonTotal = im.polygons.size();
    for (const ImagePolygon& ip : im.polygons)
        if (materialIndex[ip.material] == kNone) {
            Polygon scratch;
            materialFor(scratch, ip.material);
        }
    const World::PolygonSource polygon = [&](size_t i) {
        const ImagePolygon& ip = im.polygons[i];
        return World::NewPolygon{h.groupIndex[ip.group], materialIndex[ip.material], ip.count, ip.flags};
    };
    // A file read in parts is read once more here, a buffer at a time on each thread; should it
    // no longer hold the records it held when it was checked, the points read as zero.
    std::atomic<bool> unread{false};
    const World::PointSource source = [&im, &unread](size_t first, size_t count, Point* out,
                                                     Normal3* normals) {
        constexpr size_t kBufferRecords = 4096;
        std::vector<uint8_t> buffer(
            im.readPointRecords ? std::min(count, kBufferRecords) * worldformat::kPointBytes : 0);
        const uint8_t* records =
            im.pointRecords ? im.pointRecords + first * worldformat::kPointBytes : nullptr;
        bool anyNormal = false;
        for (size_t i = 0; i < count; ++i) {
            Normal3 normal{};
            if (im.readPointRecords) {
                const size_t k = i % kBufferRecords;
                if (k == 0) {
                    const size_t n = std::min(count - i, kBufferRecords);
                    if (!im.readPointRecords(first + i, n, buffer.data())) {
                        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
                        unread.store(true);
                    }
                }
                WorldFileReader::DecodePoint(buffer.data() + k * worldformat::kPointBytes, out[i], normal);
            } else if (records) {
                WorldFileReader::DecodePoint(records + i * worldformat::kPointBytes, out[i], normal);
            } else {
                const ImagePoint& ipt = im.points[first + i];
                std::copy(std::begin(ipt.xyz), std::end(ipt.xyz), out[i].xyz);
                std::copy(std::begin(ipt.uv), std::end(ipt.uv), out[i].uv);
                normal = ipt.normal;
            }
            if (normals)
                normals[i] = normal;
            // By bits, as the store tells a point without a normal: a stored -0 stays -0.
            anyNormal = anyNormal || std::memcmp(normal.data(), Normal3{}.data(), sizeof(Normal3)) != 0;
        }
        return anyNormal;
    };
    const size_t pointBase = w.points.size();
    const uint32_t firstPolygon = w.AppendPolygons(polygonTotal, polygon, pointTotal, source);
    if (pointsRead)
        *pointsRead = !unread.load();
    // Handles by file ordinal, needed only for the sparse names, colours and brightnesses. A
    // point's follows its polygon's, the last whose first point is not past it: the lists come
    // in file order, so each thread's last polygon is that one or a step before it.
    const auto polygonEnd = static_cast<uint32_t>(firstPolygon + polygonTotal);
    auto pointHandle = [&](uint32_t ordinal) {
        const auto at = static_cast<uint32_t>(pointBase + ordinal);
        thread_local uint32_t last = 0;
        uint32_t lo = last, hi = polygonEnd;
        for (int step = 0;
             step < 4 && lo >= firstPolygon && lo < polygonEnd && w.polygons[lo].firstPoint <= at; ++step) {
            if (lo + 1 == polygonEnd || w.polygons[lo + 1].firstPoint > at) {
                last = lo;
                return w.PointHandleAt(w.polygons[lo], at);
            }
            ++lo;
        }
        if (lo < firstPolygon || lo >= polygonEnd || w.polygons[lo].firstPoint > at)
            lo = firstPolygon;
        while (hi - lo > 1) {
            const uint32_t mid = lo + (hi - lo) / 2;
            (w.polygons[mid].firstPoint <= at ? lo : hi) = mid;
        }
        last = lo;
        return w.PointHandleAt(w.polygons[lo], at);
    };
    auto polygonHandle = [&](uint32_t i) { return w.polygons[firstPolygon + i].handle; };
    std::vector<uint32_t> patchFathers(im.patches.empty() ? 0 : polygonTotal); // store indices
    std::iota(patchFathers.begin(), patchFathers.end(), firstPolygon);
    if (!im.patches.empty())
        patchfile::Build(w, im, patchFathers, materialFor);
    for (const auto& [poly, name] : im.polygonNames)
        w.polygonNames[polygonHandle(poly)] = name;
    for (const auto& [ordinal, rgb] : im.pointRgb)
        w.pointRgb[pointHandle(ordinal)] = rgb;
    w.pointBrightness.SetMany(
        im.pointBrightness.size(), [&](size_t i) { return pointHandle(im.pointBrightness[i].first); },
        [&](size_t i) { return im.pointBrightness[i].second; });
    for (const auto& [ordinal, uv] : im.pointUv2)
        w.pointUv2[pointHandle(ordinal)] = uv;
    for (const WorldImage::PolygonRecord& v : im.polygonValues) {
        if (!v.values.IsDefault())
            w.polygonValues[polygonHandle(v.polygon)] = v.values;
        if (v.bilinear) {
            Polygon& p = w.polygons[w.PolygonIndex(static_cast<int32_t>(polygonHandle(v.polygon)))];
            Material m = w.MaterialOf(p);
            m.bilinear = 1;
            w.SetMaterial(p, m);
        }
    }
    for (const WorldImage::GroupRecord& v : im.groupValues) {
        Group& g = w.groups[h.groupIndex[v.group]];
        g.loadAsDisabled = v.loadAsDisabled;
        g.controlNumber = v.controlNumber;
        g.physicsRotationSpace = v.physicsRotationSpace;
        g.physicsRotation = v.physicsRotation;
        // Marked groups come in disabled, every time a file brings them in.
        if (v.loadAsDisabled)
            w.SetGroupDisabled(g, true);
    }
    for (uint32_t g : h.groupIndex)
        w.InvalidateBox(g);
    if (!replace)
        w.InvalidateBox(holderIndex);
    ++w.editVersion;
    if (replace)
        w.TrimPools();
    return holderIndex;
}

} // namespace kestrom
