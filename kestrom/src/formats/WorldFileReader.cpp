/*
 * Turns a world file, a 16 byte header followed by tagged and checksummed chunks, into a
 * WorldImage, either from a buffer in memory or through a callback that reads ranges of the file.
 * Both ways first walk the chunks up to the end chunk, testing bounds, checksum, version and
 * uniqueness, and gather the payloads in a map by tag. ParseChunks then runs the ChunkParser steps
 * in a fixed order, since each step checks its indices against the tables that earlier steps put
 * into the shared image. Point records are not decoded into the image: it keeps either a pointer
 * to them or a function that reads them again. A lighter walk fetches only the bitmap file names.
 */
#include "formats/WorldFileReader.h"

#include "base/ByteReader.h"
#include "base/Crc32.h"
#include "base/FileNames.h"
#include "base/HugePages.h"
#include "base/PageAllocator.h"
#include "base/ThreadPool.h"
#include "formats/PatchFile.h"
#include "formats/WorldFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

namespace kestrom {

namespace wf = worldformat;

namespace {

// The fewest bytes Motion() can take, reached when both texts are empty and only their 4 byte
// lengths remain: 4 + 4 + 5 + 24 + 8 + 8 + 4 + 4 + 24 + 4 + 8 + 24 + 24 + 8 + 8 + 8 = 169. A field
// added to Motion() must be added here too, as the counts of groups and cameras are bounded with
// it.
constexpr size_t kMotionBytes = 169;
constexpr size_t kPolygonBytes = 11; // group, material, point count, flags

// A view of one chunk's payload that owns nothing. The bytes belong to the caller's buffer or to
// the buffers held by ReadInParts, and must stay in place until ParseChunks is done.
struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Takes the lowest byte first, the reverse of Tag(), so 0x53504D42 gives "BMPS". The tag comes
// from the file and goes into error messages, so bytes outside printable ASCII become question
// marks.
std::string TagText(uint32_t tag) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        s[static_cast<size_t>(i)] = c >= 32 && c < 127 ? c : '?';
    }
    return s;
}

// Parses one chunk's payload; every parser must use up its payload exactly.
class ChunkParser {
public:
    // Keeps references only: the image and the error text must outlive the parser. The image is
    // also the parser's memory, as later steps look up the sizes of tables that earlier ones
    // filled.
    ChunkParser(WorldImage& image, std::string& error) : im_(image), error_(error) {}

    // The point records were found finite while their checksum was taken.
    void PointsChecked() { pointsChecked_ = true; }
    // The points chunk holds only its count here: its records, at `offset` of the file, were
    // checked as they were read, and are read again through `read` when the image is built.
    void PointsInFile(const WorldFileReader::FileRead& read, uint64_t offset) {
        // Copies the callback. That it is set is also the mark by which Points() expects a payload
        // of nothing but the count.
        pointsRead_ = read;
        pointsOffset_ = offset;
    }

    // The polygon records were decoded into the image as they were read and summed; `stats`
    // holds what the parser must still check against the groups and materials.
    void PolygonsDecoded(const WorldFileReader::PolygonStats& stats) {
        // From here on Polygons() expects a payload of only the 4 byte count, with the records
        // already in the image.
        polygonsDecoded_ = true;
        polygonStats_ = stats;
    }

    // Fills the table that animations, materials, backgrounds and picture names point into by
    // index, so it has to run before them. The 6 given to Count() is the smallest record, a 4 byte
    // text length and a 2 byte index; it keeps a false count from sizing the table far beyond what
    // the payload could hold.
    bool Bitmaps(ByteReader& r) {
        const uint32_t n = r.Count(6);
        im_.bitmaps.resize(n);
        for (ImageBitmap& b : im_.bitmaps) {
            b.fileName = r.Text();
            b.transparentIndex = r.I16();
            // Tested before the values are judged, so that a payload that ends early is reported
            // as malformed and not as a bad name. The other parsers keep to the same order.
            if (!r.Ok())
                break;
            if (!FileNames::IsPlainName(b.fileName))
                return Fail("bitmap file name \"" + b.fileName + "\" is not a plain file name");
            if (b.transparentIndex < -1 || b.transparentIndex > 255)
                return Fail("transparent index out of range");
        }
        return r.Ok();
    }

    // The pictures' own names, kept apart from their files' names where a save had to write a
    // picture under a free one.
    bool PictureNames(ByteReader& r) {
        const uint32_t n = r.Count(8);
        // One mark per bitmap, so that a second name for the same bitmap is refused instead of
        // replacing the first. Without a bitmaps chunk it is empty and any record is refused.
        std::vector<bool> named(im_.bitmaps.size(), false);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t bitmap = r.U32();
            std::string name = r.Text();
            if (!r.Ok())
                break;
            // The range test has to stand first, as it guards the lookup in the marks.
            if (bitmap >= im_.bitmaps.size() || named[bitmap])
                return Fail("picture name of a missing bitmap, or a second one");
            // The stored name has no extension, so one is added before the test for a plain file
            // name. An empty name is tested apart, because with the extension added it would no
            // longer be empty.
            if (name.empty() || !FileNames::IsPlainName(name + ".bmp"))
                return Fail("picture name \"" + name + "\" is not a plain file name");
            named[bitmap] = true;
            im_.bitmaps[bitmap].picture = std::move(name);
        }
        return r.Ok();
    }

    // Each animation stores one list of times and several directions with a frame list each. The
    // smallest record is 29 bytes: name length 4, save flag 1, count of times 4, and 20 for the
    // directions' own counts.
    bool Animations(ByteReader& r) {
        const uint32_t n = r.Count(29);
        im_.animations.resize(n);
        for (ImageAnimation& a : im_.animations) {
            a.name = r.Text();
            a.saveFlag = r.U8() != 0;
            const uint32_t positions = r.Count(4);
            a.times.resize(positions);
            for (int32_t& t : a.times)
                t = r.I32();
            size_t longest = 0;
            for (auto& d : a.frames) {
                const uint32_t k = r.Count(4);
                if (k > positions)
                    return Fail("animation direction longer than its positions");
                d.resize(k);
                // The frame is stored first and then judged, and only while the reader is sound,
                // so a value from a failed read is not reported as a missing bitmap.
                for (uint32_t& f : d)
                    if ((f = r.U32()) >= im_.bitmaps.size() && r.Ok())
                        return Fail("animation frame names no bitmap");
                longest = std::max<size_t>(longest, k);
            }
            if (!r.Ok())
                break;
            // The list of times must be exactly as long as the longest direction. With 4 times,
            // directions of 4, 2 and 0 frames pass, but if the longest had 3 the animation would
            // be refused, as its last time would belong to no frame.
            if (longest != positions)
                return Fail("animation positions do not match its frames");
            for (int32_t t : a.times)
                if (t < 0)
                    return Fail("negative frame time");
        }
        return r.Ok();
    }

    // Needs the bitmaps and animations in place. A record has a fixed 32 bytes: 1 + 3 + 4 + 4 + 8
    // + 4 + 4 + 2 + 1 + 1.
    bool Materials(ByteReader& r) {
        const uint32_t n = r.Count(32);
        im_.materials.resize(n);
        for (ImageMaterial& m : im_.materials) {
            Material& x = m.material;
            x.fillType = r.U8();
            for (uint8_t& c : x.rgb)
                c = r.U8();
            m.fill = r.U32();
            m.second = r.U32();
            x.lightDiminution = r.F64();
            x.brightness = r.I32();
            x.orientation = r.I32();
            x.transparentIndex = r.I16();
            x.translucent = r.U8();
            x.specularShining = r.U8();
            if (!r.Ok())
                break;
            if (x.fillType > 2 || x.transparentIndex < -1 || x.transparentIndex > 255)
                return Fail("bad material");
            // The fill type decides which table the fill index points into: bitmaps for 1,
            // animations for 0, none for 2. With type 2 the limit is 0, so even index 0 is refused
            // and only kNoRef passes. The second index always means a bitmap.
            const size_t fills = x.fillType == 1   ? im_.bitmaps.size()
                                 : x.fillType == 0 ? im_.animations.size()
                                                   : 0;
            if ((m.fill != wf::kNoRef && m.fill >= fills) ||
                (m.second != wf::kNoRef && m.second >= im_.bitmaps.size()))
                return Fail("material names a missing bitmap or animation");
        }
        return r.Ok();
    }

    // The surface values of the materials, one record per material in their order.
    bool SurfaceLight(ByteReader& r) {
        // The records carry no material index, they match by position, so the count must equal
        // that of the materials or values would land on the wrong ones. A record is three 4 byte
        // numbers, a flag and three colour bytes, 16 in all.
        const uint32_t n = r.Count(16);
        if (r.Ok() && n != im_.materials.size())
            return Fail("surface light does not match the materials");
        for (ImageMaterial& m : im_.materials) {
            Material& x = m.material;
            x.ambient = r.I32();
            x.diffuse = r.I32();
            x.specular = r.I32();
            x.hasLight = r.U8();
            for (uint8_t& c : x.light)
                c = r.U8();
            if (!r.Ok())
                break;
            if (x.hasLight > 1)
                return Fail("bad own light flag");
        }
        return r.Ok();
    }

    // Matched to the materials by position like the surface light, with 7 bytes each: a flag and
    // two colours of three bytes.
    bool SurfaceColours(ByteReader& r) {
        const uint32_t n = r.Count(7);
        if (r.Ok() && n != im_.materials.size())
            return Fail("surface colours do not match the materials");
        for (ImageMaterial& m : im_.materials) {
            Material& x = m.material;
            x.hasColours = r.U8();
            for (uint8_t& c : x.specularRgb)
                c = r.U8();
            for (uint8_t& c : x.emissiveRgb)
                c = r.U8();
            if (!r.Ok())
                break;
            if (x.hasColours > 1)
                return Fail("bad surface colours flag");
        }
        return r.Ok();
    }

    // One byte for each material in their order, 0 or 1.
    bool OwnNormals(ByteReader& r) {
        const uint32_t n = r.Count(1);
        if (r.Ok() && n != im_.materials.size())
            return Fail("own normals do not match the materials");
        for (ImageMaterial& m : im_.materials) {
            m.material.ownNormals = r.U8();
            if (!r.Ok())
                break;
            if (m.material.ownNormals > 1)
                return Fail("bad own normals flag");
        }
        return r.Ok();
    }

    // The smallest track has 9 bytes: name length 4, cyclic flag 1, point count 4. Each point then
    // takes 24 bytes, three doubles. Groups and cameras name tracks by index, which
    // CheckReferences() compares with this table.
    bool Tracks(ByteReader& r) {
        const uint32_t n = r.Count(9);
        im_.tracks.resize(n);
        for (Track& t : im_.tracks) {
            t.name = r.Text();
            t.cyclic = r.U8() != 0;
            t.points.resize(r.Count(24));
            for (Vec3& p : t.points)
                p = r.V3();
            if (!r.Ok())
                break;
        }
        return r.Ok();
    }

    // The smallest record is made up of father, rank and name length (12), flags (1), the 15
    // doubles of three axes, rotate reference and anchor (120), the motion, and fall height with
    // fall through (12). The indices inside the motion are left for CheckReferences(), since
    // cameras and lights are not parsed yet.
    bool Groups(ByteReader& r) {
        const uint32_t n = r.Count(12 + 1 + 15 * 8 + kMotionBytes + 12);
        im_.groups.resize(n);
        // With n groups, ranks below n and no rank used twice, the ranks must be a permutation of
        // 0 to n - 1. For three groups 2, 0, 1 passes, while 2, 0, 2 fails at the third.
        std::vector<bool> rankUsed(n, false);
        for (uint32_t i = 0; i < n; ++i) {
            ImageGroup& g = im_.groups[i];
            g.father = r.U32();
            g.rank = r.U32();
            g.name = r.Text();
            const uint8_t flags = r.U8();
            for (Vec3& a : g.axes)
                a = r.V3();
            g.rotateReference = r.V3();
            g.anchor = r.V3();
            Motion(r, g.motion);
            g.fallHeight = r.F64();
            g.fallThrough = r.I32();
            if (!r.Ok())
                break;
            // A father must stand before its children: group 3 may name 0, 1 or 2, or kNoRef for
            // none. This rules out cycles and lets a single forward pass over the groups meet each
            // father first.
            if (g.father != wf::kNoRef && g.father >= i)
                return Fail("group father out of order");
            if (g.rank >= n || rankUsed[g.rank])
                return Fail("group creation ranks are not a permutation");
            rankUsed[g.rank] = true;
            g.disabled = flags & wf::kGroupDisabled;
            g.isStatic = flags & wf::kGroupStatic;
            g.falling = flags & wf::kGroupFalling;
        }
        return r.Ok();
    }

    // Needs groups and materials, and leaves in totalPoints_ the number of point records that
    // Points() will demand. There are two ways in: records already decoded by FilePolygonsSum,
    // where only the gathered limits remain to be checked, or records lying in the payload.
    bool Polygons(ByteReader& r) {
        if (polygonsDecoded_) {
            const uint32_t n = r.U32();
            const WorldFileReader::PolygonStats& s = polygonStats_;
            if (!r.Ok() || n != im_.polygons.size())
                return false;
            // If the largest index is in range, so are all the others, so the records need no
            // second pass. The message is the same as in the loop below, so both ways of reading
            // report the same fault.
            if (n > 0 &&
                (s.maxGroup >= im_.groups.size() || s.maxMaterial >= im_.materials.size() || s.badFlags))
                return Fail("polygon names a missing group or material");
            totalPoints_ = s.points;
            return true;
        }
        const uint32_t n = r.Count(kPolygonBytes);
        // Fresh memory for every load: on huge pages a million polygons fault in six times
        // instead of three thousand.
        ReserveLarge(im_.polygons, n);
        // The size is set before the records are taken, and the loop below fills every field it
        // reads from them in place.
        im_.polygons.resize(n);
        totalPoints_ = 0;
        // Count() made sure the records are there: they are read straight, a million of them.
        const uint8_t* records = r.Take(size_t{n} * kPolygonBytes);
        if (!records)
            return false;
        const size_t groups = im_.groups.size(), materials = im_.materials.size();
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* rec = records + size_t{i} * kPolygonBytes;
            ImagePolygon& p = im_.polygons[i];
            std::memcpy(&p.group, rec, 4); // little-endian, like every machine this builds for
            std::memcpy(&p.material, rec + 4, 4);
            std::memcpy(&p.count, rec + 8, 2);
            const uint8_t flags = rec[10];
            // Unlike group flags, unknown polygon flag bits are refused: only 0 to 3 pass.
            if (p.group >= groups || p.material >= materials ||
                (flags & ~(wf::kPolyDisabled | wf::kPolyRotated)))
                return Fail("polygon names a missing group or material");
            // The file's flag bits are translated one by one, so the values in Polygon can change
            // without changing the file format.
            p.flags = static_cast<uint8_t>(((flags & wf::kPolyDisabled) ? Polygon::kDisabled : 0) |
                                           ((flags & wf::kPolyRotated) ? Polygon::kRotated : 0));
            // The points of all polygons lie one after the other in the points chunk, so the sum
            // of these counts is its length in records. A count has 16 bits, so the 64 bit sum
            // cannot overflow for any 32 bit number of polygons.
            totalPoints_ += p.count;
        }
        return true;
    }

    // Must run after Polygons(), whose total the count has to match exactly; without polygons the
    // total is 0 and only an empty chunk passes. The steps for names by point, colours, brightness
    // and second coordinates rely on the point count set here.
    bool Points(ByteReader& r) {
        const uint64_t n = r.U64();
        if (pointsRead_) {
            if (!r.Ok() || n != totalPoints_)
                return Fail("point count does not match the polygons");
            im_.points.clear();
            im_.pointCount = static_cast<size_t>(n);
            // The lambda holds its own copies of the callback and the offset, because the parser
            // is gone by the time the image is built. Whatever the callback reads from must
            // therefore stay usable until then. A record number becomes a file position by its 44
            // bytes: first = 1000 starts 44000 bytes after the first record.
            im_.readPointRecords = [read = pointsRead_, at = pointsOffset_](size_t first, size_t count,
                                                                            uint8_t* out) {
                return read(at + uint64_t{first} * wf::kPointBytes, count * wf::kPointBytes, out);
            };
            return true;
        }
        // Dividing the remaining bytes avoids a product that could wrap: 2^62 records of 44 bytes
        // would come out as 0 in 64 bits and seem to fit.
        if (!r.Ok() || n != totalPoints_ || n > r.Remaining() / wf::kPointBytes)
            return Fail("point count does not match the polygons");
        // Checked here and left where they lie: the builder decodes them straight into the
        // store, so a million points are written to memory once.
        const uint8_t* records = r.Take(static_cast<size_t>(n) * wf::kPointBytes);
        if (!records)
            return false;
        // Starts at n, and so does nothing, when the records were already found finite during the
        // checksum.
        for (uint64_t i = pointsChecked_ ? n : 0; i < n; ++i) {
            Point p;
            Normal3 normal;
            WorldFileReader::DecodePoint(records + i * wf::kPointBytes, p, normal);
            if (!std::isfinite(p.xyz[0]) || !std::isfinite(p.xyz[1]) || !std::isfinite(p.xyz[2]) ||
                !std::isfinite(p.uv[0]) || !std::isfinite(p.uv[1]) || !std::isfinite(normal[0]) ||
                !std::isfinite(normal[1]) || !std::isfinite(normal[2]))
                return Fail("a point is not finite");
        }
        im_.points.clear();
        // Borrowed, not copied: the payload's memory has to stay in place and unchanged for as
        // long as the image's points may be read.
        im_.pointRecords = records;
        im_.pointCount = static_cast<size_t>(n);
        return true;
    }

    // Names are stored only for some polygons, each with the polygon's index, so a record is at
    // least 8 bytes: index and text length.
    bool PolygonNames(ByteReader& r) {
        const uint32_t n = r.Count(8);
        im_.polygonNames.resize(n);
        for (auto& [poly, name] : im_.polygonNames) {
            poly = r.U32();
            name = r.Text();
            if (r.Ok() && poly >= im_.polygons.size())
                return Fail("name of a missing polygon");
        }
        return r.Ok();
    }

    // The ordinal counts points through the whole world in the order of their records, not within
    // a polygon. A record is the ordinal and three colour bytes, 7 in all.
    bool PointColours(ByteReader& r) {
        const uint32_t n = r.Count(7);
        im_.pointRgb.resize(n);
        for (auto& [ordinal, rgb] : im_.pointRgb) {
            ordinal = r.U32();
            for (uint8_t& c : rgb)
                c = r.U8();
            if (r.Ok() && ordinal >= im_.PointCount())
                return Fail("colour of a missing point");
        }
        return r.Ok();
    }

    // Sparse like the colours: a 4 byte ordinal and a double, 12 bytes each.
    bool PointBrightness(ByteReader& r) {
        const uint32_t n = r.Count(12);
        // World files give every point a brightness: millions in a big world.
        ReserveLarge(im_.pointBrightness, n);
        im_.pointBrightness.resize(n);
        for (auto& [ordinal, value] : im_.pointBrightness) {
            ordinal = r.U32();
            value = r.F64();
            if (r.Ok() && ordinal >= im_.PointCount())
                return Fail("brightness of a missing point");
        }
        return r.Ok();
    }

    // Ordinals again run through all points of the world. The record is an ordinal and two floats,
    // 12 bytes.
    bool PointSecondCoordinates(ByteReader& r) {
        const uint32_t n = r.Count(12);
        im_.pointUv2.resize(n);
        for (auto& [ordinal, uv] : im_.pointUv2) {
            ordinal = r.U32();
            uv[0] = r.F32();
            uv[1] = r.F32();
            if (!r.Ok())
                break;
            if (ordinal >= im_.PointCount())
                return Fail("second coordinates of a missing point");
        }
        return r.Ok();
    }

    // Handed on with the same image and error text, so a message set there gets the chunk's name
    // put before it like any other.
    bool Patches(ByteReader& r) { return patchfile::Read(r, im_, error_); }
    // Values for single polygons, 14 bytes each: index 4, flags 1, turns 1, animation frame 4, own
    // data 4.
    bool PolygonValues(ByteReader& r) {
        const uint32_t n = r.Count(14);
        im_.polygonValues.resize(n);
        for (WorldImage::PolygonRecord& v : im_.polygonValues) {
            v.polygon = r.U32();
            const uint8_t flags = r.U8();
            // The first two bits are stored in the negative, so a flag byte of 0 means collisional
            // and saved on release. The third bit is stored as it is.
            v.values.collisional = !(flags & wf::kValueNotCollisional);
            v.values.releaseSave = !(flags & wf::kValueNoReleaseSave);
            v.bilinear = (flags & wf::kValueBilinear) != 0;
            v.values.bitmapTurns = r.U8();
            v.values.animationFrame = r.I32();
            v.values.ownData = r.I32();
            if (!r.Ok())
                break;
            if (v.polygon >= im_.polygons.size())
                return Fail("values of a missing polygon");
            // The three known bits add up to 7, so anything larger has an unknown one. Turns run
            // from 0 to 3.
            if (flags > 7 || v.values.bitmapTurns > 3 || v.values.animationFrame < 0)
                return Fail("polygon values out of range");
        }
        return r.Ok();
    }

    // Values for single groups, 37 bytes each: index 4, flag 1, two numbers of 4, and a vector of
    // 24.
    bool GroupValues(ByteReader& r) {
        const uint32_t n = r.Count(37);
        im_.groupValues.resize(n);
        for (WorldImage::GroupRecord& v : im_.groupValues) {
            v.group = r.U32();
            const uint8_t flag = r.U8();
            v.loadAsDisabled = flag != 0;
            v.controlNumber = r.I32();
            v.physicsRotationSpace = r.I32();
            v.physicsRotation = r.V3();
            if (!r.Ok())
                break;
            if (v.group >= im_.groups.size())
                return Fail("values of a missing group");
            // The flag byte was already turned into a bool above, so its raw value is kept to
            // refuse anything but 0 and 1 here.
            if (flag > 1 || (v.physicsRotationSpace != 0 && v.physicsRotationSpace != 1))
                return Fail("group values out of range");
            if (!std::isfinite(v.physicsRotation.x) || !std::isfinite(v.physicsRotation.y) ||
                !std::isfinite(v.physicsRotation.z))
                return Fail("a group's physics rotation is not finite");
        }
        return r.Ok();
    }

    // The smallest record in the order of the sum: name length 4, location 24, three axes 72, six
    // doubles 48, the perspective flag with two sizes 9, and the motion. What the motion chases is
    // checked later, as it may be a camera further on.
    bool Cameras(ByteReader& r) {
        const uint32_t n = r.Count(4 + 24 + 72 + 48 + 9 + kMotionBytes);
        im_.cameras.resize(n);
        for (ImageCamera& ic : im_.cameras) {
            Camera& c = ic.camera;
            c.name = r.Text();
            c.location = r.V3();
            for (Vec3& a : c.axes)
                a = r.V3();
            c.zoom = r.F64();
            c.distanceFromEye = r.F64();
            c.tilt = r.F64();
            c.head = r.F64();
            c.bank = r.F64();
            c.focus = r.F64();
            c.perspective = r.U8() != 0;
            c.parallelWidth = r.I32();
            c.parallelHeight = r.I32();
            Motion(r, ic.motion);
            if (!r.Ok())
                break;
        }
        return r.Ok();
    }

    // The smallest record in the order of the sum: name length 4, type 4, location and direction
    // 48, colour 3, five doubles 40, target reference 5, flags 1, operation 4. A light may aim at
    // a later light, so the target is not checked here.
    bool Lights(ByteReader& r) {
        const uint32_t n = r.Count(4 + 4 + 48 + 3 + 40 + 5 + 1 + 4);
        im_.lights.resize(n);
        for (ImageLight& il : im_.lights) {
            Light& l = il.light;
            l.name = r.Text();
            l.type = r.I32();
            l.location = r.V3();
            l.direction = r.V3();
            for (uint8_t& c : l.rgb)
                c = r.U8();
            l.ambient = r.F64();
            l.diffuse = r.F64();
            l.specular = r.F64();
            l.specularShining = r.F64();
            l.reach = r.F64();
            il.target = Ref(r);
            const uint8_t flags = r.U8();
            l.activateOperation = r.I32();
            if (!r.Ok())
                break;
            l.disabled = flags & wf::kLightDisabled;
            l.rayTracing = flags & wf::kLightRayTracing;
            l.activateBeforeRender = flags & wf::kLightBeforeRender;
        }
        return r.Ok();
    }

    // The smallest record is a name length, a bitmap index and four doubles, 40 bytes. The bitmap
    // may be kNoRef.
    bool Backgrounds(ByteReader& r) {
        const uint32_t n = r.Count(4 + 4 + 32);
        im_.backgrounds.resize(n);
        for (ImageBackground& ib : im_.backgrounds) {
            Background& b = ib.background;
            b.name = r.Text();
            ib.bitmap = r.U32();
            b.bottom = r.F64();
            b.bottomIntensity = r.F64();
            b.distance = r.F64();
            b.intensityStep = r.F64();
            if (r.Ok() && ib.bitmap != wf::kNoRef && ib.bitmap >= im_.bitmaps.size())
                return Fail("background names a missing bitmap");
        }
        return r.Ok();
    }

    // A single record without a count, parsed after the cameras and backgrounds because it names
    // one of each. hasEnvironment lets the user of the image tell stored values from defaults when
    // the chunk is absent.
    bool Environment(ByteReader& r) {
        im_.hasEnvironment = true;
        for (uint8_t& c : im_.fogRgb)
            c = r.U8();
        im_.fogIntensity = r.F64();
        im_.usedBackground = r.U32();
        im_.currentCamera = r.U32();
        if (!r.Ok())
            return false;
        if ((im_.usedBackground != wf::kNoRef && im_.usedBackground >= im_.backgrounds.size()) ||
            (im_.currentCamera != wf::kNoRef && im_.currentCamera >= im_.cameras.size()))
            return Fail("environment names a missing background or camera");
        return true;
    }

    // References that may point forward (to cameras, lights and tracks) are checked last.
    bool CheckReferences() {
        // What is chased can be any kind of entity, so it is checked through RefOk(), while the
        // track is a plain index where kNoRef means none.
        auto motionOk = [&](const ImageMotion& m) {
            return RefOk(m.chased) && (m.track == wf::kNoRef || m.track < im_.tracks.size());
        };
        for (const ImageGroup& g : im_.groups)
            if (!motionOk(g.motion))
                return Fail("group chases or follows a missing entity");
        for (const ImageCamera& c : im_.cameras)
            if (!motionOk(c.motion))
                return Fail("camera chases or follows a missing entity");
        for (const ImageLight& l : im_.lights)
            if (!RefOk(l.target))
                return Fail("light aims at a missing entity");
        return true;
    }

    // Keeps the first reason given and returns false, so that a check can report and leave in one
    // statement.
    bool Fail(const std::string& why) {
        if (error_.empty())
            error_ = why;
        return false;
    }

private:
    // Takes 5 bytes, a kind and an index, and checks neither, since the table meant may not be
    // filled yet.
    static ImageRef Ref(ByteReader& r) {
        ImageRef ref;
        ref.kind = r.U8();
        ref.index = r.U32();
        return ref;
    }

    // The kind picks the table for the index; for None the index is not looked at, and an unknown
    // kind is refused. In a world of 3 lights, Light with index 2 passes and with index 3 fails.
    bool RefOk(const ImageRef& ref) const {
        switch (ref.kind) {
        case ImageRef::None:
            return true;
        case ImageRef::Group:
            return ref.index < im_.groups.size();
        case ImageRef::Camera:
            return ref.index < im_.cameras.size();
        case ImageRef::Light:
            return ref.index < im_.lights.size();
        case ImageRef::Track:
            return ref.index < im_.tracks.size();
        default:
            return false;
        }
    }

    // Shared by groups and cameras, and has no result of its own: the caller tests the reader
    // afterwards. The order of the reads is the file's layout and cannot be changed without
    // changing the format.
    static void Motion(ByteReader& r, ImageMotion& im) {
        // The qualifier is needed, as inside this class the plain name means this method.
        kestrom::Motion& m = im.motion;
        m.chaseType = r.I32();
        m.nameToChase = r.Text();
        im.chased = Ref(r);
        m.chaseOffset = r.V3();
        m.chaseDistance = r.F64();
        m.chaseSoftness = r.F64();
        m.trackName = r.Text();
        im.track = r.U32();
        m.trackOffset = r.V3();
        m.nextPointOnTrack = r.I32();
        m.absoluteSpeed = r.F64();
        m.speed = r.V3();
        m.force = r.V3();
        m.friction = r.F64();
        m.elasticity = r.F64();
        m.maxSpeed = r.F64();
    }

    WorldImage& im_;
    std::string& error_;
    bool pointsChecked_ = false;
    bool polygonsDecoded_ = false;
    WorldFileReader::PolygonStats polygonStats_;
    WorldFileReader::FileRead pointsRead_;
    uint64_t pointsOffset_ = 0;
    // Set by Polygons() and compared by Points(). It stays 0 when there is no polygons chunk.
    uint64_t totalPoints_ = 0;
};

} // namespace

bool WorldFileReader::Recognises(const uint8_t* data, size_t size) {
    // The size is tested first, so fewer than eight bytes are never compared. A true result speaks
    // only for the signature, not for the version or anything after it.
    return size >= sizeof wf::kMagic && std::memcmp(data, wf::kMagic, sizeof wf::kMagic) == 0;
}

namespace {

// The checksum of records [first, last) of a points chunk (whole, as Crc32::Of gives it, or
// going on from `sum`), taken a run of records at a time with each run's records checked to be finite while
// they are in the cache: a big world's points are then read from memory once for both.
uint32_t RecordsSum(const uint8_t* records, uint64_t first, uint64_t last, bool& finite,
                    Crc32 sum = Crc32()) {
    // 1024 records of 44 bytes are 45056 bytes for each turn.
    constexpr uint64_t kRun = 1024;
    bool ok = true;
    for (uint64_t begin = first; begin < last; begin += kRun) {
        const uint64_t end = std::min(last, begin + kRun);
        sum.Update(records + begin * wf::kPointBytes, (end - begin) * wf::kPointBytes);
        // A record that is not finite ends this check for good, but the sum goes on to the last
        // record. The result is thus always the full checksum, and the caller can tell a damaged
        // chunk from one stored with bad numbers.
        for (uint64_t i = begin; i < end && ok; ++i) {
            Point p;
            Normal3 normal;
            WorldFileReader::DecodePoint(records + i * wf::kPointBytes, p, normal);
            ok = std::isfinite(p.xyz[0]) && std::isfinite(p.xyz[1]) && std::isfinite(p.xyz[2]) &&
                 std::isfinite(p.uv[0]) && std::isfinite(p.uv[1]) && std::isfinite(normal[0]) &&
                 std::isfinite(normal[1]) && std::isfinite(normal[2]);
        }
    }
    finite = ok;
    return sum.Value();
}

// The checksum of a points chunk; `finite` tells whether every record was checked and found
// finite. Many points are summed in parts on all threads and the parts' checksums joined: the
// points are most of a big world file, and reading them from memory is most of its load, more
// than one core can stream.
uint32_t PointsSum(const uint8_t* payload, size_t size, bool& finite) {
    finite = false;
    uint64_t count = 0;
    if (size >= 8)
        std::memcpy(&count, payload, 8);
    // When the count cannot fit in the payload, the bytes are summed plainly and `finite` stays
    // false. An intact checksum then leads on to Points(), which refuses the count with a better
    // message.
    if (size < 8 || count > (size - 8) / wf::kPointBytes)
        return Crc32::Of(payload, size);
    constexpr uint64_t kSplitFrom = 65536, kPartRecords = 16384;
    const uint8_t* records = payload + 8;
    // Below 65536 points one part does; above, at most four parts per thread and none under 16384
    // records. With 8 threads, 100000 points give the smaller of 32 and 100000 / 16384 = 6, so 6
    // parts.
    const auto parts = static_cast<int32_t>(
        count < kSplitFrom
            ? 1
            : std::min<uint64_t>(static_cast<uint64_t>(EnginePool().Size()) * 4, count / kPartRecords));
    std::vector<uint32_t> sums(static_cast<size_t>(parts));
    // Bytes and not vector<bool>, whose elements share words: parts on different threads would
    // then write to the same memory.
    std::vector<uint8_t> ok(static_cast<size_t>(parts));
    // Where part k begins. Each part ends where the next begins, so rounding leaves no gap: 100000
    // records in 6 parts start at 0, 16666, 33333 and so on, and bound(6) is 100000.
    auto bound = [&](int32_t k) { return count * static_cast<uint64_t>(k) / static_cast<uint64_t>(parts); };
    auto sumPart = [&](int32_t k) {
        bool finitePart = false;
        sums[static_cast<size_t>(k)] = RecordsSum(records, bound(k), bound(k + 1), finitePart);
        ok[static_cast<size_t>(k)] = finitePart ? 1 : 0;
    };
    if (parts > 1)
        EnginePool().ParallelFor(parts, sumPart);
    else
        sumPart(0);
    // The chunk's checksum also covers the 8 byte count, so that is summed first. The parts must
    // be joined in file order, each with its own length in bytes, whatever order the threads
    // finished in.
    uint32_t crc = Crc32::Of(payload, 8);
    for (int32_t k = 0; k < parts; ++k)
        crc = Crc32::Combine(crc, sums[static_cast<size_t>(k)], (bound(k + 1) - bound(k)) * wf::kPointBytes);
    // Bytes left after the last record belong to the stored checksum too. They are summed here so
    // that the chunk passes this test and is refused by ParseChunks for not being used up.
    const size_t done = 8 + static_cast<size_t>(count) * wf::kPointBytes;
    crc = Crc32::Combine(crc, Crc32::Of(payload + done, size - done), size - done);
    finite = std::all_of(ok.begin(), ok.end(), [](uint8_t v) { return v != 0; });
    return crc;
}

} // namespace

// Splits the 44 bytes into three doubles at 0, two floats at 24 and three floats at 32. The bytes
// are copied and not read through a cast pointer, because records 44 bytes apart cannot all be
// aligned for doubles. The caller must have all 44 bytes at hand.
void WorldFileReader::DecodePoint(const uint8_t* record, Point& point, Normal3& normal) {
    // The file is little-endian, like every machine this builds for.
    std::memcpy(point.xyz, record, sizeof point.xyz);
    std::memcpy(point.uv, record + 24, sizeof point.uv);
    std::memcpy(normal.data(), record + 32, sizeof(Normal3));
}

namespace {

// The file's header: the version this reader knows, and the save flags.
bool ReadHeader(const uint8_t* data, WorldImage& image, std::string& error) {
    // The 8 bytes after the signature: major and minor version with 2 each, and 4 of save flags.
    // Callers make sure beforehand that the whole header is there.
    ByteReader head(data + 8, 8);
    const uint16_t major = head.U16();
    head.U16(); // a newer minor version only adds chunks, which are skipped
    image.saveFlags = head.U32();
    if (major != wf::kMajor) {
        error = "world file version " + std::to_string(major) + " is not supported";
        return false;
    }
    return true;
}

// Where the next chunk ends, after its header was found to fit in the file; false (with `error`)
// when it runs past the end.
bool ChunkFits(uint32_t tag, uint64_t length, uint64_t at, uint64_t size, std::string& error) {
    // The caller must have found room for a chunk header, or this subtraction would wrap. The 4 is
    // the checksum behind the payload. It is taken from the room and not added to the length,
    // which comes from the file and could overflow. With size 100 and a chunk at 16 the room is
    // 68, so the payload may have up to 64 bytes.
    const uint64_t room = size - at - wf::kChunkHeaderBytes;
    if (room < 4 || length > room - 4) {
        error = "chunk " + TagText(tag) + " runs past the end of the file";
        return false;
    }
    return true;
}

// What follows a chunk's checksum: the end chunk stops the walk, others must be of a known
// version and appear once.
bool KeepChunk(uint32_t tag, uint32_t version, Span payload, std::map<uint32_t, Span>& chunks,
               std::string& error, LoadFault& fault) {
    // Applies to unknown tags as well: they are kept, and later ignored because no parser step
    // asks for them, but they too must have this version and appear once.
    if (version != wf::kChunkVersion) {
        error = "chunk " + TagText(tag) + " has unsupported version " + std::to_string(version);
        fault = LoadFault::Version;
        return false;
    }
    // emplace leaves an existing entry alone, so its second result tells of the repeat. The fault
    // keeps the caller's preset value, a damaged file.
    if (!chunks.emplace(tag, payload).second) {
        error = "chunk " + TagText(tag) + " appears twice";
        return false;
    }
    return true;
}

// Parses the checked chunks in the order their references need.
bool ParseChunks(const std::map<uint32_t, Span>& chunks, ChunkParser& parser, WorldImage& image,
                 std::string& error) {
    using Step = bool (ChunkParser::*)(ByteReader&);
    // The order here counts, not that in the file. Bitmaps come before what shows them, groups and
    // materials before polygons, polygons before points, points before the values by point, and
    // cameras and backgrounds before the environment. The last two need only the materials. A new
    // step must be placed after every table it looks up.
    const std::pair<const char*, Step> order[] = {
        {"BMPS", &ChunkParser::Bitmaps},
        {"BNAM", &ChunkParser::PictureNames},
        {"ANIM", &ChunkParser::Animations},
        {"MATL", &ChunkParser::Materials},
        {"MLIT", &ChunkParser::SurfaceLight},
        {"TRKS", &ChunkParser::Tracks},
        {"GRPS", &ChunkParser::Groups},
        {"POLY", &ChunkParser::Polygons},
        {"PNTS", &ChunkParser::Points},
        {"PNAM", &ChunkParser::PolygonNames},
        {"PRGB", &ChunkParser::PointColours},
        {"PBRI", &ChunkParser::PointBrightness},
        {"PUV2", &ChunkParser::PointSecondCoordinates},
        {"PTCH", &ChunkParser::Patches},
        {"PVAL", &ChunkParser::PolygonValues},
        {"GVAL", &ChunkParser::GroupValues},
        {"CAMS", &ChunkParser::Cameras},
        {"LITS", &ChunkParser::Lights},
        {"BKGS", &ChunkParser::Backgrounds},
        {"ENVI", &ChunkParser::Environment},
        {"MCOL", &ChunkParser::SurfaceColours},
        {"MNRM", &ChunkParser::OwnNormals},
    };
    for (const auto& [name, step] : order) {
        // Tag() accepts only an array of five characters, so the name is copied into one with a
        // closing zero.
        char tag[5] = {};
        std::memcpy(tag, name, 4);
        const auto it = chunks.find(wf::Tag(tag));
        if (it == chunks.end()) {
            // A missing chunk normally leaves its part of the image as it was. Points are the
            // exception once there are polygons, whose counts promise records; polygons come
            // earlier in the order, so the image already shows whether there are any.
            if (std::string(name) == "PNTS" && !image.polygons.empty()) {
                error = "the points chunk is missing";
                return false;
            }
            continue;
        }
        ByteReader r(it->second.data, it->second.size);
        // A step has to succeed and also use up its payload, so extra bytes are a fault. A step
        // that gave no reason, such as one whose reader ran out, gets the general message;
        // otherwise the chunk's name is put before the reason.
        if (!(parser.*step)(r) || !r.AtEnd()) {
            if (error.empty())
                error = "chunk " + std::string(name) + " is malformed";
            else
                error = "chunk " + std::string(name) + ": " + error;
            return false;
        }
    }
    if (!parser.CheckReferences()) {
        error = "references: " + error;
        return false;
    }
    return true;
}

// The checksum of the records [first, last) of a points chunk whose records start at `offset`
// of the file, read through `read` a buffer at a time, each buffer's records checked to be
// finite while they are in the cache; `ok` false when the file could not be read or a record
// is not finite.
uint32_t FileRecordsSum(const WorldFileReader::FileRead& read, uint64_t offset, uint64_t first, uint64_t last,
                        bool& ok) {
    constexpr uint64_t kBufferRecords = 4096; // 176 kB: stays in the cache between read and sum
    // Each call has its own buffer, since parts run on several threads, and a short part takes no
    // more than it needs: 1000 records use 44000 bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(last - first, kBufferRecords)) *
                                wf::kPointBytes);
    Crc32 sum;
    ok = true;
    // Ends at the first failed read or record that is not finite, so with `ok` false the result
    // covers only some of the records and must not be compared with the stored checksum.
    for (uint64_t begin = first; begin < last && ok; begin += kBufferRecords) {
        const uint64_t end = std::min(last, begin + kBufferRecords);
        if (!read(offset + begin * wf::kPointBytes, static_cast<size_t>(end - begin) * wf::kPointBytes,
                  buffer.data())) {
            ok = false;
            break;
        }
        // RecordsSum returns a finished value; Resumed turns it back into a running sum so that
        // the next buffer continues it.
        sum = Crc32::Resumed(RecordsSum(buffer.data(), 0, end - begin, ok, sum));
    }
    return sum.Value();
}

// The checksum of the polygon records [first, last) of a polygons chunk whose records start at
// `offset` of the file, read through `read` a buffer at a time and decoded into `out` while in
// the cache; what the parser must check is gathered into `stats`. False when the file could not
// be read.
bool FilePolygonsSum(const WorldFileReader::FileRead& read, uint64_t offset, uint64_t first, uint64_t last,
                     ImagePolygon* out, uint32_t& crc, WorldFileReader::PolygonStats& stats) {
    constexpr uint64_t kBufferRecords = 8192; // 90 kB
    // 8192 records of 11 bytes are 90112 bytes on the stack of whichever thread runs the part, so
    // its stack must have room for them.
    uint8_t buffer[kBufferRecords * kPolygonBytes];
    Crc32 sum;
    uint32_t maxGroup = 0, maxMaterial = 0;
    uint8_t flagsSeen = 0;
    uint64_t points = 0;
    for (uint64_t begin = first; begin < last; begin += kBufferRecords) {
        const uint64_t end = std::min(last, begin + kBufferRecords);
        const size_t bytes = static_cast<size_t>(end - begin) * kPolygonBytes;
        // Leaves `crc` and `stats` unset on failure, so the caller has to look at the result
        // before using either.
        if (!read(offset + begin * kPolygonBytes, bytes, buffer))
            return false;
        sum.Update(buffer, bytes);
        for (uint64_t i = begin; i < end; ++i) {
            const uint8_t* rec = buffer + (i - begin) * kPolygonBytes;
            // Indexed by the record's number in the whole chunk, not in the part, so parts on
            // different threads fill separate stretches of the same array.
            ImagePolygon& p = out[i];
            std::memcpy(&p.group, rec, 4); // little-endian, like every machine this builds for
            std::memcpy(&p.material, rec + 4, 4);
            std::memcpy(&p.count, rec + 8, 2);
            const uint8_t flags = rec[10];
            maxGroup = std::max(maxGroup, p.group);
            maxMaterial = std::max(maxMaterial, p.material);
            // Collecting all bits seen lets one test after the loop stand for a test of every
            // record: 3 passes, while 5 contains bit 4, which is unknown.
            flagsSeen |= flags;
            p.flags = static_cast<uint8_t>(((flags & wf::kPolyDisabled) ? Polygon::kDisabled : 0) |
                                           ((flags & wf::kPolyRotated) ? Polygon::kRotated : 0));
            points += p.count;
        }
    }
    crc = sum.Value();
    stats.maxGroup = maxGroup;
    stats.maxMaterial = maxMaterial;
    stats.badFlags = (flagsSeen & ~(wf::kPolyDisabled | wf::kPolyRotated)) != 0;
    stats.points = points;
    return true;
}

} // namespace

namespace {

// Read, with `fault` set where a failure is of another kind than a damaged file.
bool ReadWhole(const uint8_t* data, size_t size, WorldImage& image, std::string& error, LoadFault& fault) {
    // The image starts afresh, so nothing from an earlier read can mix with this one.
    image = WorldImage{};
    error.clear();
    if (!WorldFileReader::Recognises(data, size) || size < wf::kHeaderBytes) {
        error = "not a world file of this engine";
        // A file with the right signature but fewer than 16 bytes counts as cut short; without the
        // signature it is no world at all.
        fault = WorldFileReader::Recognises(data, size) ? LoadFault::CutShort : LoadFault::NotAWorld;
        return false;
    }
    if (!ReadHeader(data, image, error)) {
        fault = LoadFault::Version;
        return false;
    }

    // The chunk table: every checksum is checked before anything is parsed.
    std::map<uint32_t, Span> chunks;
    bool pointsFinite = false;
    size_t at = wf::kHeaderBytes;
    bool ended = false;
    while (at < size) {
        // Has to come before ChunkFits, which subtracts the header's size from the same rest.
        if (size - at < wf::kChunkHeaderBytes) {
            error = "truncated chunk header";
            fault = LoadFault::CutShort;
            return false;
        }
        ByteReader h(data + at, wf::kChunkHeaderBytes);
        const uint32_t tag = h.U32();
        const uint32_t version = h.U32();
        const uint64_t length = h.U64();
        if (!ChunkFits(tag, length, at, size, error)) {
            fault = LoadFault::CutShort;
            return false;
        }
        const uint8_t* payload = data + at + wf::kChunkHeaderBytes;
        const size_t n = static_cast<size_t>(length);
        ByteReader crc(payload + n, 4);
        const bool points = tag == wf::Tag("PNTS") && version == wf::kChunkVersion;
        // The stored sum follows the payload directly. A points chunk of the known version goes
        // through PointsSum, which gives the same checksum and notes on the way whether all
        // records are finite.
        if (crc.U32() != (points ? PointsSum(payload, n, pointsFinite) : Crc32::Of(payload, n))) {
            error = "checksum mismatch in chunk " + TagText(tag);
            return false;
        }
        at += wf::kChunkHeaderBytes + n + 4;
        // Tested after the checksum, so the end chunk must be intact too, and before KeepChunk, so
        // it is not put in the table.
        if (tag == wf::Tag("END ")) {
            ended = true;
            break;
        }
        if (!KeepChunk(tag, version, Span{payload, n}, chunks, error, fault))
            return false;
    }
    // Reached when the file stops exactly at the end of some chunk, which no bounds test can
    // notice.
    if (!ended) {
        error = "truncated: the end chunk is missing";
        fault = LoadFault::CutShort;
        return false;
    }
    if (at != size) {
        error = "bytes after the end chunk";
        return false;
    }

    ChunkParser parser(image, error);
    // A second points chunk would have been refused above, so the flag belongs to the one in the
    // table.
    if (pointsFinite)
        parser.PointsChecked();
    return ParseChunks(chunks, parser, image, error);
}

} // namespace

// On success the image's point records still lie in `data`, so the buffer must outlive their use.
// On failure the image may be partly filled and should be dropped. `fault` may be null.
bool WorldFileReader::Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error,
                           LoadFault* fault) {
    // What is not of another kind is a damaged file.
    LoadFault found = LoadFault::Damaged;
    const bool read = ReadWhole(data, size, image, error, found);
    if (fault)
        *fault = read ? LoadFault::None : found;
    return read;
}

// Walks from chunk header to chunk header through the callback and reads just the bitmaps payload,
// so the cost hardly depends on the size of the world. Chunks passed over are not summed, so a
// true result says nothing about the rest of the file.
bool WorldFileReader::BitmapFileNames(const FileRead& read, uint64_t size, std::vector<std::string>& names,
                                      uint32_t* saveFlags) {
    names.clear();
    uint8_t head[wf::kHeaderBytes];
    if (size < wf::kHeaderBytes || !read(0, wf::kHeaderBytes, head) || !Recognises(head, wf::kHeaderBytes))
        return false;
    if (saveFlags) {
        WorldImage image;
        std::string refused;
        if (!ReadHeader(head, image, refused))
            return false;
        *saveFlags = image.saveFlags;
    }
    // No save writes a bitmaps chunk near this size: a larger one is not read.
    constexpr uint64_t kMostBitmapBytes = uint64_t{64} << 20;
    std::string error;
    // ChunkFits keeps `at` from passing the size, so the subtraction cannot wrap.
    for (uint64_t at = wf::kHeaderBytes; size - at >= wf::kChunkHeaderBytes;) {
        uint8_t header[wf::kChunkHeaderBytes];
        if (!read(at, wf::kChunkHeaderBytes, header))
            return false;
        ByteReader h(header, wf::kChunkHeaderBytes);
        const uint32_t tag = h.U32();
        const uint32_t version = h.U32();
        const uint64_t length = h.U64();
        if (!ChunkFits(tag, length, at, size, error))
            return false;
        const uint64_t payloadAt = at + wf::kChunkHeaderBytes;
        // A world that ends before any bitmaps chunk simply has none: success with an empty list.
        if (tag == wf::Tag("END "))
            return true;
        if (tag == wf::Tag("BMPS")) {
            if (version != wf::kChunkVersion || length > kMostBitmapBytes)
                return false;
            // Four bytes more than the payload, so that the checksum behind it comes with the same
            // read.
            std::vector<uint8_t> payload(static_cast<size_t>(length) + 4);
            if (!read(payloadAt, payload.size(), payload.data()))
                return false;
            uint32_t stored;
            std::memcpy(&stored, payload.data() + length, 4);
            if (Crc32::Of(payload.data(), static_cast<size_t>(length)) != stored)
                return false;
            ByteReader r(payload.data(), static_cast<size_t>(length));
            const uint32_t n = r.Count(6);
            // Each name once, in the file's order; a set of those seen keeps a world of many
            // pictures from comparing every name with every other.
            std::unordered_set<std::string> seen;
            seen.reserve(n);
            for (uint32_t i = 0; i < n && r.Ok(); ++i) {
                std::string name = r.Text();
                // Reads past the transparent index, which is not wanted here but stands between
                // this name and the next.
                r.I16();
                // The set takes a copy and the name is moved only afterwards, so the order of the
                // two must stay.
                if (r.Ok() && seen.insert(name).second)
                    names.push_back(std::move(name));
            }
            // Covers leftover bytes as well as records that ended early; the names gathered so far
            // are dropped, so a failure here leaves no partial list.
            if (!r.AtEnd()) {
                names.clear();
                return false;
            }
            return true;
        }
        // Header, payload and checksum: from 16, a payload of 100 bytes leads to 16 + 16 + 100 + 4
        // = 136.
        at = payloadAt + length + 4;
    }
    return false;
}

namespace {

// ReadFrom, with `fault` set where a failure is of another kind than a damaged file.
bool ReadInParts(const WorldFileReader::FileRead& read, uint64_t size, WorldImage& image, std::string& error,
                 LoadFault& fault) {
    using PolygonStats = WorldFileReader::PolygonStats;
    image = WorldImage{};
    error.clear();
    const auto notRead = [&] {
        error = "cannot read the file";
        fault = LoadFault::NotRead;
        return false;
    };
    uint8_t head[wf::kHeaderBytes];
    if (size < wf::kHeaderBytes || !read(0, wf::kHeaderBytes, head) ||
        !WorldFileReader::Recognises(head, wf::kHeaderBytes)) {
        error = "not a world file of this engine";
        // The loader reads in parts only what starts like a world file, so a short one is cut short.
        fault = size < wf::kHeaderBytes ? LoadFault::CutShort : LoadFault::NotAWorld;
        return false;
    }
    if (!ReadHeader(head, image, error)) {
        fault = LoadFault::Version;
        return false;
    }

    // The chunks as Read finds them; each but the points is read whole into memory of its own,
    // left unset before it is read into (a million polygons' chunk is 11 MB).
    std::vector<ScratchVector<uint8_t>> held;
    std::map<uint32_t, Span> chunks;
    // Made before the walk, unlike in ReadWhole, because polygons and points are announced to it
    // while their chunks are being read.
    ChunkParser parser(image, error);
    uint64_t at = wf::kHeaderBytes;
    bool ended = false;
    while (at < size) {
        if (size - at < wf::kChunkHeaderBytes) {
            error = "truncated chunk header";
            fault = LoadFault::CutShort;
            return false;
        }
        uint8_t header[wf::kChunkHeaderBytes];
        if (!read(at, wf::kChunkHeaderBytes, header))
            return notRead();
        ByteReader h(header, wf::kChunkHeaderBytes);
        const uint32_t tag = h.U32();
        const uint32_t version = h.U32();
        const uint64_t length = h.U64();
        if (!ChunkFits(tag, length, at, size, error)) {
            fault = LoadFault::CutShort;
            return false;
        }
        const uint64_t payloadAt = at + wf::kChunkHeaderBytes;
        // Moved on at once, so the code below works from payloadAt and not from `at`.
        at = payloadAt + length + 4;
        uint8_t sumBytes[4];
        if (!read(payloadAt + length, 4, sumBytes))
            return notRead();
        uint32_t stored;
        std::memcpy(&stored, sumBytes, 4);
        // Points whose records fill their chunk exactly stay in the file; any other points chunk
        // is read like the rest, for the parser to refuse.
        uint64_t count = 0;
        // The count stays 0 for other chunks and for one too short to hold it, which sends them to
        // the plain branch at the end.
        if (tag == wf::Tag("PNTS") && version == wf::kChunkVersion && length >= 8) {
            uint8_t countBytes[8];
            if (!read(payloadAt, 8, countBytes))
                return notRead();
            std::memcpy(&count, countBytes, 8);
        }
        // Polygons whose records fill their chunk exactly are decoded into the image as they are
        // read, a part on each thread, never held whole (a million polygons' chunk is 11 MB).
        uint32_t polygonCount = 0;
        if (tag == wf::Tag("POLY") && version == wf::kChunkVersion && length >= 4) {
            uint8_t countBytes[4];
            if (!read(payloadAt, 4, countBytes))
                return notRead();
            std::memcpy(&polygonCount, countBytes, 4);
        }
        // For 100 polygons the length must be 4 + 1100 = 1104. The product is taken in 64 bits, so
        // no 32 bit count can make it wrap. Any other length takes the plain branch, and
        // Polygons() judges it.
        if (polygonCount > 0 && 4 + uint64_t{polygonCount} * kPolygonBytes == length) {
            const uint64_t recordsAt = payloadAt + 4;
            constexpr uint64_t kPartRecords = 16384;
            // The lower limit of 1 is needed because small chunks divide to 0, as 10000 / 16384
            // does. With 8 threads a million polygons give the smaller of 32 and 61, so 32 parts.
            const auto parts = static_cast<int32_t>(
                std::max<uint64_t>(1, std::min<uint64_t>(static_cast<uint64_t>(EnginePool().Size()) * 4,
                                                         polygonCount / kPartRecords)));
            // A second polygons chunk is refused below; this one's records are then not needed.
            if (chunks.count(tag) == 0) {
                ReserveLarge(image.polygons, polygonCount);
                image.polygons.resize(polygonCount);
            }
            // Receives the records of a repeated chunk, so the polygons already decoded are not
            // overwritten while this chunk's checksum is still taken.
            std::vector<ImagePolygon> spare(chunks.count(tag) == 0 ? 0 : polygonCount);
            ImagePolygon* out = spare.empty() ? image.polygons.data() : spare.data();
            std::vector<uint32_t> sums(static_cast<size_t>(parts));
            std::vector<PolygonStats> stats(static_cast<size_t>(parts));
            std::vector<uint8_t> ok(static_cast<size_t>(parts));
            auto bound = [&](int32_t k) {
                return uint64_t{polygonCount} * static_cast<uint64_t>(k) / static_cast<uint64_t>(parts);
            };
            auto sumPart = [&](int32_t k) {
                const auto i = static_cast<size_t>(k);
                ok[i] =
                    FilePolygonsSum(read, recordsAt, bound(k), bound(k + 1), out, sums[i], stats[i]) ? 1 : 0;
            };
            // The parts call `read` from several threads at the same time, so the callback must
            // allow that.
            if (parts > 1)
                EnginePool().ParallelFor(parts, sumPart);
            else
                sumPart(0);
            if (!std::all_of(ok.begin(), ok.end(), [](uint8_t v) { return v != 0; }))
                return notRead();
            // Only the count is kept as the payload, which is just what Polygons() reads once the
            // records are marked as decoded, and it leaves the reader at its end.
            held.emplace_back(4);
            std::memcpy(held.back().data(), &polygonCount, 4);
            uint32_t crc = Crc32::Of(held.back().data(), 4);
            PolygonStats all;
            for (int32_t k = 0; k < parts; ++k) {
                const PolygonStats& s = stats[static_cast<size_t>(k)];
                crc = Crc32::Combine(crc, sums[static_cast<size_t>(k)],
                                     (bound(k + 1) - bound(k)) * kPolygonBytes);
                // Maxima, flags and totals join in any order, unlike the checksums, which must be
                // combined from the first part to the last.
                all.maxGroup = std::max(all.maxGroup, s.maxGroup);
                all.maxMaterial = std::max(all.maxMaterial, s.maxMaterial);
                all.badFlags = all.badFlags || s.badFlags;
                all.points += s.points;
            }
            if (crc != stored) {
                error = "checksum mismatch in chunk " + TagText(tag);
                return false;
            }
            if (spare.empty())
                parser.PolygonsDecoded(all);
        } else if (count > 0 && count <= (length - 8) / wf::kPointBytes &&
                   8 + count * wf::kPointBytes == length) {
            // The parts' checksums summed on all threads and joined, as PointsSum does.
            const uint64_t recordsAt = payloadAt + 8;
            constexpr uint64_t kPartRecords = 16384;
            const auto parts = static_cast<int32_t>(std::max<uint64_t>(
                1, std::min<uint64_t>(static_cast<uint64_t>(EnginePool().Size()) * 4, count / kPartRecords)));
            std::vector<uint32_t> sums(static_cast<size_t>(parts));
            std::vector<uint8_t> ok(static_cast<size_t>(parts));
            auto bound = [&](int32_t k) {
                return count * static_cast<uint64_t>(k) / static_cast<uint64_t>(parts);
            };
            auto sumPart = [&](int32_t k) {
                bool partOk = false;
                sums[static_cast<size_t>(k)] =
                    FileRecordsSum(read, recordsAt, bound(k), bound(k + 1), partOk);
                ok[static_cast<size_t>(k)] = partOk ? 1 : 0;
            };
            if (parts > 1)
                EnginePool().ParallelFor(parts, sumPart);
            else
                sumPart(0);
            // Points() needs the count alone, as the records are read again from the file when the
            // image is built.
            held.emplace_back(8);
            std::memcpy(held.back().data(), &count, 8);
            uint32_t crc = Crc32::Of(held.back().data(), 8);
            for (int32_t k = 0; k < parts; ++k)
                crc = Crc32::Combine(crc, sums[static_cast<size_t>(k)],
                                     (bound(k + 1) - bound(k)) * wf::kPointBytes);
            const bool allOk = std::all_of(ok.begin(), ok.end(), [](uint8_t v) { return v != 0; });
            // The sums mean something only if every part ran to its end, so a mismatch is not
            // reported while any part failed.
            if (allOk && crc != stored) {
                error = "checksum mismatch in chunk " + TagText(tag);
                return false;
            }
            if (!allOk) {
                // Unreadable, or a record not finite: the records are read again as Read would
                // see them, to report the same fault.
                ScratchVector<uint8_t> payload(static_cast<size_t>(length));
                if (!read(payloadAt, payload.size(), payload.data()))
                    return notRead();
                bool finite = false;
                if (PointsSum(payload.data(), payload.size(), finite) != stored) {
                    error = "checksum mismatch in chunk " + TagText(tag);
                    return false;
                }
                if (finite) // sound now, but its parts could not be read a moment ago
                    return notRead();
                held.push_back(std::move(payload)); // the parser names the record
            } else {
                parser.PointsChecked();
                parser.PointsInFile(read, recordsAt);
            }
        } else {
            ScratchVector<uint8_t> payload(static_cast<size_t>(length));
            // An empty payload is not asked for, so the callback is not called with a length of 0
            // here.
            if (length > 0 && !read(payloadAt, payload.size(), payload.data()))
                return notRead();
            if (stored != Crc32::Of(payload.data(), payload.size())) {
                error = "checksum mismatch in chunk " + TagText(tag);
                return false;
            }
            held.push_back(std::move(payload));
        }
        if (tag == wf::Tag("END ")) {
            ended = true;
            break;
        }
        // The buffer added last is this chunk's payload in every branch, also where a points chunk
        // first added its count and then the whole payload.
        if (!KeepChunk(tag, version, Span{held.back().data(), held.back().size()}, chunks, error, fault))
            return false;
    }
    if (!ended) {
        error = "truncated: the end chunk is missing";
        fault = LoadFault::CutShort;
        return false;
    }
    if (at != size) {
        error = "bytes after the end chunk";
        return false;
    }
    return ParseChunks(chunks, parser, image, error);
}

} // namespace

// Gives the image that Read would, without holding the whole file. `read` is called from several
// threads, and a copy of it stays in the image to fetch the points, so the file must remain
// readable until the image has been built. As with Read, the image is not to be used after a
// failure.
bool WorldFileReader::ReadFrom(const FileRead& read, uint64_t size, WorldImage& image, std::string& error,
                               LoadFault* fault) {
    LoadFault found = LoadFault::Damaged;
    const bool done = ReadInParts(read, size, image, error, found);
    if (fault)
        *fault = done ? LoadFault::None : found;
    return done;
}

} // namespace kestrom
