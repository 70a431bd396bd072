// Colour quantisation over the picture's own colours: variance-minimising cuts (X. Wu, "Efficient
// Statistical Computations for Optimal Color Quantization", Graphics Gems II, 1991) refined by a
// k-means round (S. Lloyd, 1982). The pixels are gathered by colour (or, with more than 65,536
// colours, at 128 levels a channel); the box of colours whose squared error is largest is cut
// where the two parts' error is least until there are 256 boxes; each entry is its box's mean,
// every colour then goes to its nearest entry, the entries move to their colours' mean, and each
// colour takes its nearest entry. A histogram of 32 levels a channel would hold a narrow-range
// picture (skin, sky) in a few dozen cells and keep one colour a cell. A picture of more than
// 1,048,576 pixels spread over many cells of that histogram makes its palette the same way from an
// even sample of its pixels (a photo holds no colour its sample lacks the neighbours of), and
// each pixel then takes the entry nearest the centre of its cell of 128 levels a channel, found
// once a cell: gathering millions of colours one by one would cost more than it gains. With many
// colours the nearest entry is sought only among those that may be nearest to the colour's box of
// 8 levels a channel (the locally sorted search of Heckbert's paper below). The
// histogram's median cut (P. Heckbert, "Color Image Quantization for Frame Buffer Display",
// SIGGRAPH 1982) is left for a sample whose colours cannot be gathered even at 64 levels.
// Pictures with at most 256 distinct colours skip all this and keep them exactly.
#include "pictures/ColourQuantiser.h"

#include "world/BitmapStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>

namespace kestrom {

namespace {

constexpr int kBits = 5, kSide = 1 << kBits, kCells = kSide * kSide * kSide;
// A picture over at least this many cells of the histogram gives its cuts enough room.
constexpr size_t kManyCells = 512;
// Pictures up to this size are cut over their own colours whatever their range; a larger one
// spread over many cells over a sample this size (its palette, not its pixels: each pixel is
// mapped).
constexpr size_t kMostPixelsByColour = size_t{1} << 20;
constexpr size_t kSamplePixels = size_t{1} << 16;
// The most distinct colours gathered one by one; a picture with more (a narrow range with noise)
// is gathered at 128 levels a channel, which its few cells keep below this.
constexpr size_t kMostPoints = 65536;
// Rounds of moving the entries to the mean of their points.
constexpr int kRefinements = 1;

int Cell(int r, int g, int b) {
    return (r << (2 * kBits)) | (g << kBits) | b;
}
int CellOf(uint32_t px) {
    return static_cast<int>(((px >> 9) & 0x7C00) | ((px >> 6) & 0x3E0) | ((px >> 3) & 0x1F));
}

// Median cut over the histogram: the box of cells with the most pixels is split along its
// widest axis at the median of its population.
struct Histogram {
    std::vector<uint32_t> count = std::vector<uint32_t>(kCells);
    std::vector<std::array<uint64_t, 3>> sum = std::vector<std::array<uint64_t, 3>>(kCells);
};

struct CellBox {
    int lo[3], hi[3]; // inclusive cell bounds per axis (r, g, b)
    uint64_t pixels = 0;
};

void Shrink(CellBox& box, const Histogram& h) {
    int lo[3] = {kSide, kSide, kSide}, hi[3] = {-1, -1, -1};
    uint64_t n = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const uint32_t c = h.count[Cell(r, g, b)];
                if (!c)
                    continue;
                n += c;
                const int v[3] = {r, g, b};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            }
    box.pixels = n;
    if (n)
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = lo[k];
            box.hi[k] = hi[k];
        }
}

// Splits `box` at the median of its pixels along its widest axis; false when it is one cell.
// Both parts keep pixels: the box is shrunk to its pixels, so its first and last slices hold
// some, and the cut lies before the last slice even when that slice holds most of them.
bool SplitCells(CellBox& box, CellBox& other, const Histogram& h) {
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
            axis = k;
    if (box.hi[axis] == box.lo[axis])
        return false;
    std::array<uint64_t, kSide> slice{};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int v[3] = {r, g, b};
                slice[v[axis]] += h.count[Cell(r, g, b)];
            }
    uint64_t below = 0;
    int cut = box.lo[axis];
    for (; cut < box.hi[axis] - 1; ++cut) {
        below += slice[cut];
        if (below * 2 >= box.pixels)
            break;
    }
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    Shrink(box, h);
    Shrink(other, h);
    return true;
}

// Pixels of one colour, or of a few near colours: how many, their summed channels and their mean.
struct Point {
    uint64_t sum[3] = {0, 0, 0};
    uint32_t count = 0;
    int32_t mean[3] = {0, 0, 0};

    void Add(uint32_t px) {
        ++count;
        sum[0] += (px >> 16) & 0xFF;
        sum[1] += (px >> 8) & 0xFF;
        sum[2] += px & 0xFF;
    }
    void Settle() {
        for (int k = 0; k < 3; ++k)
            mean[k] = static_cast<int32_t>((sum[k] + count / 2) / count);
    }
};

// How many cells of the histogram the pixels fall in, up to `enough`, from a sample of at most
// about 65,536 pixels spread over the picture: enough to tell a narrow picture from a wide one.
size_t CountCells(const uint32_t* px, size_t n, size_t enough) {
    std::array<uint64_t, kCells / 64> seen{};
    size_t cells = 0;
    const size_t step = std::max<size_t>(1, n / 65536);
    for (size_t i = 0; i < n && cells < enough; i += step) {
        const int c = CellOf(px[i]);
        uint64_t& word = seen[static_cast<size_t>(c >> 6)];
        const uint64_t bit = uint64_t{1} << (c & 63);
        cells += (word & bit) == 0;
        word |= bit;
    }
    return cells;
}

// Colours under `mask` (all bits, or fewer levels a channel) in an open-addressed table that
// doubles as it fills: most pictures that come here have a few thousand colours, and memory
// touched for the first time costs more than the hashing.
class ColourTable {
public:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu; // colours hold 24 bits, never this

    // `slots` (a power of two) to begin with.
    ColourTable(uint32_t mask, size_t slots) : mask_(mask) { Resize(slots); }
    uint32_t Mask() const { return mask_; }
    // The point of a colour already gathered.
    int32_t Find(uint32_t px) const { return point_[Slot(px & mask_)]; }
    // The point of the colour, made the next point when it is new.
    int32_t Add(uint32_t c, int32_t next) {
        uint32_t slot = Slot(c);
        if (colour_[slot] == kEmpty) {
            if (2 * (static_cast<size_t>(next) + 1) > colour_.size()) {
                Resize(colour_.size() * 2);
                slot = Slot(c);
            }
            colour_[slot] = c;
            point_[slot] = next;
        }
        return point_[slot];
    }

private:
    uint32_t Slot(uint32_t c) const {
        uint32_t slot = (c * 0x9E3779B1u) >> shift_;
        while (colour_[slot] != kEmpty && colour_[slot] != c)
            slot = (slot + 1) & static_cast<uint32_t>(colour_.size() - 1);
        return slot;
    }
    void Resize(size_t slots) {
        std::vector<uint32_t> colours = std::move(colour_);
        std::vector<int32_t> points = std::move(point_);
        colour_.assign(slots, kEmpty);
        point_.assign(slots, -1);
        shift_ = 32 - std::countr_zero(static_cast<uint32_t>(slots));
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] != kEmpty) {
                const uint32_t slot = Slot(colours[i]);
                colour_[slot] = colours[i];
                point_[slot] = points[i];
            }
    }

    uint32_t mask_;
    int shift_ = 0;
    std::vector<uint32_t> colour_;
    std::vector<int32_t> point_;
};

// Gathers the pixels by their colour under the table's mask; false once more than `most` points
// would be needed.
bool GatherColours(const uint32_t* px, size_t n, size_t most, ColourTable& table,
                   std::vector<Point>& points) {
    points.clear();
    // Room for every point the picture may need is only reserved: pages are taken as points come.
    points.reserve(std::min(n, most));
    uint32_t last = ColourTable::kEmpty;
    int32_t lastPoint = -1;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i] & table.Mask();
        if (c != last) {
            lastPoint = table.Add(c, static_cast<int32_t>(points.size()));
            if (static_cast<size_t>(lastPoint) == points.size()) {
                if (points.size() == most)
                    return false;
                points.emplace_back();
            }
            last = c;
        }
        points[static_cast<size_t>(lastPoint)].Add(px[i]);
    }
    return true;
}

// A point's sum as a double: far below 2^63, so through a signed word, which x86-64 converts in
// one instruction where an unsigned one takes a branch and several.
double Real(uint64_t v) {
    return static_cast<double>(static_cast<int64_t>(v));
}

// A point as the cuts read it: its mean, its pixels and summed channels as doubles, and which
// point it is. The cuts move these themselves, so that each reads its box from one run of memory
// where indices into the points would send it all over them.
struct Member {
    int32_t mean[3];
    uint32_t point;
    double count, sum[3];
};

// A run of members that becomes one palette entry: its pixels, their summed channels
// and summed squares (each channel's sum times its mean, a point at a time), and its squared
// error. The sums are of whole numbers below 2^53, exact in any order: a part's sums are its
// box's less the other part's.
struct Box {
    uint32_t begin = 0, end = 0;
    double count = 0, sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    double error = 0;

    void Add(const Member& m) {
        count += m.count;
        for (int k = 0; k < 3; ++k) {
            sum[k] += m.sum[k];
            squares[k] += m.sum[k] * m.mean[k];
        }
    }
    void Total(const std::vector<Member>& members) {
        for (uint32_t i = begin; i < end; ++i)
            Add(members[i]);
        Settle();
    }
    void Settle() {
        error = count > 0 ? squares[0] + squares[1] + squares[2] -
                                (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / count
                          : 0;
    }
    // What is left of the box once `part` (points of it) is taken away.
    void Remove(const Box& part) {
        count -= part.count;
        for (int k = 0; k < 3; ++k) {
            sum[k] -= part.sum[k];
            squares[k] -= part.squares[k];
        }
    }
};

// Cuts the box across the axis along which its pixels spread most, where the two parts' summed
// squared error is least; false when all its points lie on one level of that axis.
bool Split(std::vector<Member>& members, Box& box, Box& other) {
    const double w = box.count;
    const double* s = box.sum;
    int axis = 0;
    double spread[3];
    for (int k = 0; k < 3; ++k)
        spread[k] = box.squares[k] - s[k] * s[k] / w;
    for (int k = 1; k < 3; ++k)
        if (spread[k] > spread[axis])
            axis = k;
    std::array<double, 256> levelCount{};
    std::array<std::array<double, 3>, 256> levelSum{};
    for (uint32_t i = box.begin; i < box.end; ++i) {
        const Member& m = members[i];
        const auto v = static_cast<size_t>(m.mean[axis]);
        levelCount[v] += m.count;
        for (int k = 0; k < 3; ++k)
            levelSum[v][k] += m.sum[k];
    }
    // The error left is the box's sum of squares less |sum|^2 / count of each part: the cut that
    // keeps the most of the latter leaves the least error.
    double below = 0, belowSum[3] = {0, 0, 0}, best = -1;
    int cut = -1;
    for (int v = 0; v < 255; ++v) {
        if (levelCount[static_cast<size_t>(v)] == 0)
            continue;
        below += levelCount[static_cast<size_t>(v)];
        for (int k = 0; k < 3; ++k)
            belowSum[k] += levelSum[static_cast<size_t>(v)][k];
        const double above = w - below;
        if (above <= 0)
            break;
        double kept = 0;
        for (int k = 0; k < 3; ++k) {
            const double rest = s[k] - belowSum[k];
            kept += belowSum[k] * belowSum[k] / below + rest * rest / above;
        }
        if (kept > best) {
            best = kept;
            cut = v;
        }
    }
    if (cut < 0)
        return false;
    const auto middle = std::partition(members.begin() + box.begin, members.begin() + box.end,
                                       [&](const Member& m) { return m.mean[axis] <= cut; });
    const auto at = static_cast<uint32_t>(middle - members.begin());
    // The smaller part is summed, the other is what is left.
    Box part;
    part.begin = at - box.begin <= box.end - at ? box.begin : at;
    part.end = part.begin == box.begin ? at : box.end;
    for (uint32_t i = part.begin; i < part.end; ++i)
        part.Add(members[i]);
    Box rest = box;
    rest.Remove(part);
    if (part.begin == box.begin) {
        rest.begin = at;
        box = part;
        other = rest;
    } else {
        rest.end = at;
        box = rest;
        other = part;
    }
    box.Settle();
    other.Settle();
    return true;
}

// The palette sorted along the axis it spreads most over, so that a search for the nearest entry
// stops once that axis alone lies farther than the best entry found.
class NearestEntry {
public:
    explicit NearestEntry(const std::vector<std::array<int32_t, 3>>& palette) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (const auto& p : palette)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[axis_] - lo[axis_])
                axis_ = k;
        for (size_t i = 0; i < palette.size(); ++i)
            sorted_.push_back({palette[i][0], palette[i][1], palette[i][2], static_cast<int32_t>(i)});
        std::sort(sorted_.begin(), sorted_.end(), [this](const auto& a, const auto& b) {
            return a[static_cast<size_t>(axis_)] < b[static_cast<size_t>(axis_)] ||
                   (a[static_cast<size_t>(axis_)] == b[static_cast<size_t>(axis_)] && a[3] < b[3]);
        });
        placeOf_.resize(palette.size());
        for (size_t i = 0; i < sorted_.size(); ++i)
            placeOf_[static_cast<size_t>(sorted_[i][3])] = static_cast<int>(i);
    }

    // The entry nearest the colour, starting from `guess` (an entry likely near it).
    int Find(const int32_t* c, int guess) const {
        const auto distance = [c](const std::array<int32_t, 4>& e) {
            const int32_t r = e[0] - c[0], g = e[1] - c[1], b = e[2] - c[2];
            return r * r + g * g + b * b;
        };
        const int start = placeOf_[static_cast<size_t>(guess)];
        const int size = static_cast<int>(sorted_.size());
        int best = guess;
        int32_t bestDistance = distance(sorted_[static_cast<size_t>(start)]);
        for (int i = start + 1; i < size; ++i) {
            const auto& e = sorted_[static_cast<size_t>(i)];
            const int32_t along = e[static_cast<size_t>(axis_)] - c[axis_];
            if (along * along >= bestDistance)
                break;
            if (const int32_t d = distance(e); d < bestDistance || (d == bestDistance && e[3] < best)) {
                bestDistance = d;
                best = e[3];
            }
        }
        for (int i = start - 1; i >= 0; --i) {
            const auto& e = sorted_[static_cast<size_t>(i)];
            const int32_t along = c[axis_] - e[static_cast<size_t>(axis_)];
            if (along * along >= bestDistance)
                break;
            if (const int32_t d = distance(e); d < bestDistance || (d == bestDistance && e[3] < best)) {
                bestDistance = d;
                best = e[3];
            }
        }
        return best;
    }

private:
    int axis_ = 0;
    std::vector<std::array<int32_t, 4>> sorted_; // red, green, blue, entry
    std::vector<int> placeOf_;                   // entry -> place in sorted_
};

// The palette seen from boxes of 8 levels a channel: the entries that may be nearest to some
// colour of a box are those no farther from it than the farthest corner of the box is from the
// entry that best covers it. A colour then compares a few entries, not the palette: a photo's
// palette crowds its narrow range, and a search sorted along one axis reads most of it. The
// entries of a box are found once, on the first colour asked there, among those of the box of
// twice its side around it (and those among those of boxes of 32 levels), so that finding them
// costs less than a search. Of entries equally near, the first one is taken.
class BoxedEntries {
public:
    // Red, green, blue and entry of those that may be nearest to a colour of a box.
    struct Candidates {
        const std::array<int32_t, 4>* first;
        int count;
    };

    explicit BoxedEntries(const std::vector<std::array<int32_t, 3>>& palette) { Reset(palette); }

    // Another palette in the same memory: pages touched for the first time cost more than
    // the search, and a large picture asks for a palette's boxes twice.
    void Reset(const std::vector<std::array<int32_t, 3>>& palette) {
        for (int level = 0; level < kLevels; ++level) {
            const size_t boxes = size_t{1} << (3 * (kBits - kLevels + 1 + level));
            begin_[level].assign(boxes, 0);
            size_[level].assign(boxes, 0);
        }
        all_.clear();
        for (size_t i = 0; i < palette.size(); ++i)
            all_.push_back({palette[i][0], palette[i][1], palette[i][2], static_cast<int32_t>(i)});
        near_.clear();
    }

    // The entry nearest the colour.
    int Find(const int32_t* c) { return Nearest(c, Near(Cell(c[0] >> 3, c[1] >> 3, c[2] >> 3))); }

    // The entries that may be nearest to a colour of the box of 8 levels a channel.
    Candidates Near(int box) { return Near(kLevels - 1, box); }

    static int Nearest(const int32_t* c, Candidates near) {
        int best = near.first[0][3];
        int32_t bestDistance = INT32_MAX;
        for (int i = 0; i < near.count; ++i) {
            const auto& e = near.first[i];
            const int32_t r = e[0] - c[0], g = e[1] - c[1], b = e[2] - c[2];
            const int32_t d = r * r + g * g + b * b;
            best = d < bestDistance ? e[3] : best;
            bestDistance = std::min(d, bestDistance);
        }
        return best;
    }

private:
    // Boxes of 32, 16 and 8 levels a channel.
    static constexpr int kLevels = 3;

    Candidates Near(int level, int box) {
        auto& begin = begin_[level][static_cast<size_t>(box)];
        if (!begin)
            Gather(level, box);
        return {near_.data() + begin - 1, size_[level][static_cast<size_t>(box)]};
    }

    void Gather(int level, int box) {
        const int bits = kBits - kLevels + 1 + level, mask = (1 << bits) - 1;
        const int at[3] = {box >> (2 * bits), (box >> bits) & mask, box & mask};
        Candidates from{all_.data(), static_cast<int>(all_.size())};
        if (level > 0)
            from = Near(level - 1,
                        ((at[0] >> 1) << (2 * bits - 2)) | ((at[1] >> 1) << (bits - 1)) | (at[2] >> 1));
        const int shift = 8 - bits, side = 1 << shift;
        const int32_t lo[3] = {at[0] << shift, at[1] << shift, at[2] << shift};
        const int32_t hi[3] = {lo[0] + side - 1, lo[1] + side - 1, lo[2] + side - 1};
        // Each entry's distance from the box's farther and nearer faces in one pass (nought inside
        // the box), without branches.
        int32_t reach = INT32_MAX;
        std::array<int32_t, 256> nearest;
        for (int i = 0; i < from.count; ++i) {
            int32_t farther = 0, nearer = 0;
            for (int k = 0; k < 3; ++k) {
                const int32_t v = from.first[i][static_cast<size_t>(k)];
                const int32_t a = std::max(v - lo[k], hi[k] - v),
                              b = std::max(std::max(lo[k] - v, v - hi[k]), 0);
                farther += a * a;
                nearer += b * b;
            }
            reach = std::min(reach, farther);
            nearest[static_cast<size_t>(i)] = nearer;
        }
        // The box of twice the side keeps its entries in the same list: room is made first.
        const size_t first = near_.size();
        if (level > 0 && first + static_cast<size_t>(from.count) > near_.capacity()) {
            const std::ptrdiff_t offset = from.first - near_.data();
            near_.reserve(std::max(first + static_cast<size_t>(from.count), 2 * near_.capacity()));
            from.first = near_.data() + offset;
        }
        for (int i = 0; i < from.count; ++i)
            if (nearest[static_cast<size_t>(i)] <= reach)
                near_.push_back(from.first[i]);
        begin_[level][static_cast<size_t>(box)] = static_cast<uint32_t>(first) + 1;
        size_[level][static_cast<size_t>(box)] = static_cast<uint16_t>(near_.size() - first);
    }

    std::vector<std::array<int32_t, 4>> all_; // red, green, blue, entry
    // Per level and box: its first candidate in near_, plus one (0 until asked), and how many.
    std::array<std::vector<uint32_t>, kLevels> begin_;
    std::array<std::vector<uint16_t>, kLevels> size_;
    std::vector<std::array<int32_t, 4>> near_;
};

// The boxes of palette in nearest, reusing its memory when it holds another palette's.
void BoxesOf(const std::vector<std::array<int32_t, 3>>& palette, std::optional<BoxedEntries>& nearest) {
    if (nearest)
        nearest->Reset(palette);
    else
        nearest.emplace(palette);
}

// Points from which the palette's boxes pay: each box asked reads the whole palette once.
constexpr size_t kBoxedPoints = 16384;

// Entries for the points: boxes cut until there are `maxColours`, then the entries refined, and
// `entryOf` each point's nearest entry. A caller that maps its pixels another way passes
// `assignPoints` false: the last round, which only assigns, is skipped, and `entryOf` is left as
// the round before found it. With many points the rounds seek the entries through `nearest`,
// made or reset for each palette.
void CutEntries(const std::vector<Point>& points, size_t maxColours,
                std::vector<std::array<int32_t, 3>>& palette, std::vector<uint8_t>& entryOf,
                bool assignPoints, std::optional<BoxedEntries>& nearest) {
    std::vector<Member> members(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        Member& m = members[i];
        for (int k = 0; k < 3; ++k) {
            m.mean[k] = p.mean[k];
            m.sum[k] = Real(p.sum[k]);
        }
        m.point = static_cast<uint32_t>(i);
        m.count = static_cast<double>(p.count);
    }
    std::vector<Box> boxes(1);
    boxes[0].end = static_cast<uint32_t>(points.size());
    boxes[0].Total(members);
    while (boxes.size() < maxColours) {
        size_t worst = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[worst].error)
                worst = i;
        if (boxes[worst].error <= 0)
            break;
        Box other;
        if (!Split(members, boxes[worst], other)) {
            boxes[worst].error = 0;
            continue;
        }
        boxes.push_back(other);
    }
    entryOf.assign(points.size(), 0);
    palette.clear();
    std::vector<std::array<double, 4>> total; // summed red, green, blue and pixels of each entry
    const auto settle = [&] {
        for (size_t e = 0; e < palette.size(); ++e)
            if (total[e][3] > 0)
                for (int k = 0; k < 3; ++k)
                    palette[e][static_cast<size_t>(k)] =
                        static_cast<int32_t>(std::lround(total[e][static_cast<size_t>(k)] / total[e][3]));
    };
    total.assign(boxes.size(), {0, 0, 0, 0});
    palette.assign(boxes.size(), {0, 0, 0});
    for (size_t b = 0; b < boxes.size(); ++b)
        for (uint32_t i = boxes[b].begin; i < boxes[b].end; ++i) {
            const Member& m = members[i];
            entryOf[m.point] = static_cast<uint8_t>(b);
            for (int k = 0; k < 3; ++k)
                total[b][static_cast<size_t>(k)] += m.sum[k];
            total[b][3] += m.count;
        }
    settle();
    const bool boxed = points.size() >= kBoxedPoints;
    for (int round = 0; round <= kRefinements; ++round) {
        if (round == kRefinements && !assignPoints)
            break;
        std::optional<NearestEntry> sorted;
        if (boxed)
            BoxesOf(palette, nearest);
        else
            sorted.emplace(palette);
        total.assign(palette.size(), {0, 0, 0, 0});
        for (size_t i = 0; i < points.size(); ++i) {
            const int e = boxed ? nearest->Find(points[i].mean) : sorted->Find(points[i].mean, entryOf[i]);
            entryOf[i] = static_cast<uint8_t>(e);
            for (int k = 0; k < 3; ++k)
                total[static_cast<size_t>(e)][static_cast<size_t>(k)] += Real(points[i].sum[k]);
            total[static_cast<size_t>(e)][3] += static_cast<double>(points[i].count);
        }
        // The last round only assigns: each point keeps the entry nearest it.
        if (round < kRefinements)
            settle();
    }
}

// A patch of one colour covering at least this share of the picture keeps its colour within
// kPatchLevels a channel: the cuts weigh error by pixels, and a small patch far from the rest
// (a white sign on a noisy wall) would share an entry with its neighbours and lose its colour,
// though the mean error hardly shows it.
constexpr uint64_t kPatchShare = 1000; // one pixel in this many
constexpr int32_t kPatchLevels = 8;

// The cuts' entries, with an entry of its own for each such patch whose colour they lose. Those
// patches are found after one round of cuts, since most pictures lose none; the cuts are then
// made again with that much less room and the patches' colours added as they are, unmoved, and
// every point (when asked) takes its nearest entry among them all.
// `patchShare`: a patch is a point of at least one pixel in this many of the points' (a sample's
// points are asked for less, as a sample holds a patch's share only about).
void Entries(const std::vector<Point>& points, size_t maxColours,
             std::vector<std::array<int32_t, 3>>& palette, std::vector<uint8_t>& entryOf, bool assignPoints,
             std::optional<BoxedEntries>& nearest, uint64_t patchShare = kPatchShare) {
    CutEntries(points, maxColours, palette, entryOf, assignPoints, nearest);
    uint64_t pixels = 0;
    for (const Point& p : points)
        pixels += p.count;
    std::vector<std::array<int32_t, 3>> lost;
    const auto within = [](const std::array<int32_t, 3>& e, const int32_t* c) {
        return std::abs(e[0] - c[0]) <= kPatchLevels && std::abs(e[1] - c[1]) <= kPatchLevels &&
               std::abs(e[2] - c[2]) <= kPatchLevels;
    };
    for (const Point& p : points) {
        if (uint64_t{p.count} * patchShare < pixels)
            continue;
        // A point of the gathering is one colour, or the mean of a cell of 2 or 4 levels: a patch
        // of one colour is its mean.
        if (std::none_of(palette.begin(), palette.end(), [&](const auto& e) { return within(e, p.mean); }))
            lost.push_back({p.mean[0], p.mean[1], p.mean[2]});
    }
    if (lost.empty() || lost.size() * 2 > maxColours)
        return;
    CutEntries(points, maxColours - lost.size(), palette, entryOf, false, nearest);
    palette.insert(palette.end(), lost.begin(), lost.end());
    if (!assignPoints)
        return;
    const bool boxed = points.size() >= kBoxedPoints;
    std::optional<NearestEntry> sorted;
    if (boxed)
        BoxesOf(palette, nearest);
    else
        sorted.emplace(palette);
    for (size_t i = 0; i < points.size(); ++i)
        entryOf[i] = static_cast<uint8_t>(boxed ? nearest->Find(points[i].mean)
                                                : sorted->Find(points[i].mean, entryOf[i]));
}

// The picture through the histogram: its pixels go by cell, each cell to the entry nearest its
// mean colour.
void CutCells(const uint32_t* px, size_t n, std::vector<uint32_t>& palette, std::vector<uint8_t>& indices,
              size_t maxColours) {
    Histogram h;
    for (size_t i = 0; i < n; ++i) {
        const int c = CellOf(px[i]);
        ++h.count[c];
        h.sum[c][0] += (px[i] >> 16) & 0xFF;
        h.sum[c][1] += (px[i] >> 8) & 0xFF;
        h.sum[c][2] += px[i] & 0xFF;
    }
    std::vector<CellBox> boxes(1, CellBox{{0, 0, 0}, {kSide - 1, kSide - 1, kSide - 1}, 0});
    Shrink(boxes[0], h);
    std::vector<bool> solid(1, false); // boxes that cannot be split further
    while (boxes.size() < maxColours) {
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (!solid[i] && (best == boxes.size() || boxes[i].pixels > boxes[best].pixels))
                best = i;
        if (best == boxes.size())
            break;
        CellBox other;
        if (!SplitCells(boxes[best], other, h)) {
            solid[best] = true;
            continue;
        }
        boxes.push_back(other);
        solid.push_back(false);
    }
    palette.clear();
    for (const CellBox& box : boxes) {
        uint64_t s[3] = {0, 0, 0}, cnt = 0;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const int c = Cell(r, g, b);
                    cnt += h.count[c];
                    for (int k = 0; k < 3; ++k)
                        s[k] += h.sum[c][k];
                }
        if (!cnt)
            continue;
        palette.push_back(static_cast<uint32_t>(((s[0] / cnt) << 16) | ((s[1] / cnt) << 8) | (s[2] / cnt)));
    }
    // Each populated cell goes to the palette entry nearest its mean colour.
    std::vector<uint8_t> cellIndex(kCells, 0);
    for (int c = 0; c < kCells; ++c) {
        if (!h.count[c])
            continue;
        const int64_t m[3] = {static_cast<int64_t>(h.sum[c][0] / h.count[c]),
                              static_cast<int64_t>(h.sum[c][1] / h.count[c]),
                              static_cast<int64_t>(h.sum[c][2] / h.count[c])};
        int64_t bestD = INT64_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int64_t dr = m[0] - ((palette[i] >> 16) & 0xFF), dg = m[1] - ((palette[i] >> 8) & 0xFF),
                          db = m[2] - (palette[i] & 0xFF);
            const int64_t d = dr * dr + dg * dg + db * db;
            if (d < bestD) {
                bestD = d;
                cellIndex[c] = static_cast<uint8_t>(i);
            }
        }
    }
    indices.resize(n);
    for (size_t i = 0; i < n; ++i)
        indices[i] = cellIndex[CellOf(px[i])];
}

// Each pixel's palette entry, asked of `entryOf` (colour, the entry before) once a run of one colour.
template <typename Lookup>
void MapPixels(const uint32_t* px, size_t n, std::vector<uint8_t>& indices, Lookup&& entryOf) {
    indices.resize(n);
    uint32_t last = ColourTable::kEmpty;
    uint8_t lastEntry = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i] & 0xFFFFFFu;
        if (c != last) {
            last = c;
            lastEntry = entryOf(c, lastEntry);
        }
        indices[i] = lastEntry;
    }
}

// The picture's colours gathered one by one, then at 128 and (for a sample) 64 levels a channel;
// false when even those are too many. A sample's table begins at the size its many colours fill:
// growing to it would gather them again five or six times over.
bool GatherAnyway(const uint32_t* px, size_t n, bool coarse, std::unique_ptr<ColourTable>& table,
                  std::vector<Point>& points) {
    for (const uint32_t mask : {0xFFFFFFu, 0xFEFEFEu, 0xFCFCFCu}) {
        if (mask == 0xFCFCFCu && !coarse)
            break;
        table = std::make_unique<ColourTable>(mask, coarse ? kMostPoints : 1024);
        if (GatherColours(px, n, kMostPoints, *table, points)) {
            for (Point& p : points)
                p.Settle();
            return true;
        }
    }
    return false;
}

void ToPalette(const std::vector<std::array<int32_t, 3>>& entries, std::vector<uint32_t>& palette) {
    palette.clear();
    for (const auto& e : entries)
        palette.push_back(static_cast<uint32_t>((e[0] << 16) | (e[1] << 8) | e[2]));
}

// Each cell of 128 levels a channel to the entry nearest its centre (halfway between its two
// levels), the 64 cells of a box of 8 levels side by side and found together when a pixel first
// falls in the box: the few thousand boxes a photo reaches fit the cache, where its cells would
// spread over two megabytes of a table by colour.
class CellEntries {
public:
    explicit CellEntries(BoxedEntries& nearest) : nearest_(nearest), placeOf_(kCells, kNowhere) {
        entries_.reserve(size_t{64} << 10);
        // A channel's share of a pixel's key: its box's bits over its cell's in the box.
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 3; ++k)
                keyOf_[static_cast<size_t>(k)][static_cast<size_t>(v)] = static_cast<uint32_t>(
                    ((v >> 3) << (6 + (2 - k) * kBits)) | (((v >> 1) & 3) << ((2 - k) * 2)));
    }

    void Map(const uint32_t* px, size_t n, uint8_t* out) {
        // No test for a run of one colour: a photo's grain makes its outcome a toss, dearer than
        // the lookup. The channels are read as bytes and their shares looked up: the fewest steps
        // a pixel, as all of them are taken millions of times.
        constexpr bool kLittle = std::endian::native == std::endian::little;
        constexpr size_t kRed = kLittle ? 2 : 1, kGreen = kLittle ? 1 : 2, kBlue = kLittle ? 0 : 3;
        const auto* bytes = reinterpret_cast<const uint8_t*>(px);
        const uint32_t *const red = keyOf_[0].data(), *const green = keyOf_[1].data(),
                              *const blue = keyOf_[2].data();
        const uint32_t* const places = placeOf_.data();
        const uint8_t* entries = entries_.data();
        // Four pixels a turn: the loop's own steps were a sixth of the work.
#pragma GCC unroll 4
        for (size_t i = 0; i < n; ++i, bytes += 4) {
            const uint32_t key = red[bytes[kRed]] | green[bytes[kGreen]] | blue[bytes[kBlue]];
            uint32_t place = places[key >> 6];
            if (place == kNowhere) [[unlikely]] {
                place = Fill(static_cast<int>(key >> 6));
                entries = entries_.data();
            }
            out[i] = entries[place | (key & 63)];
        }
    }

private:
    static constexpr uint32_t kNowhere = 0xFFFFFFFFu;

    // Kept out of the pixels' loop, which then holds its pointers in registers.
    [[gnu::noinline]] uint32_t Fill(int box) {
        const BoxedEntries::Candidates near = nearest_.Near(box);
        // At twice the scale, so that the centres are whole: a square distance is the sum of
        // one per channel, four centres a channel.
        const int32_t base[3] = {(box >> (2 * kBits)) << 4, ((box >> kBits) & (kSide - 1)) << 4,
                                 (box & (kSide - 1)) << 4};
        // A row of four cells (along blue) at once in the compiler's portable vector type (one SSE
        // register on x86-64), without branches.
        using I4 = int32_t __attribute__((vector_size(16)));
        I4 best[16], entry[16];
        for (int rg = 0; rg < 16; ++rg) {
            best[rg] = I4{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
            entry[rg] = I4{0, 0, 0, 0};
        }
        for (int i = 0; i < near.count; ++i) {
            int32_t d[3][4];
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 4; ++j) {
                    const int32_t a = 2 * near.first[i][static_cast<size_t>(k)] - (base[k] + 4 * j + 1);
                    d[k][j] = a * a;
                }
            const I4 blue{d[2][0], d[2][1], d[2][2], d[2][3]};
            const int32_t e = near.first[i][3];
            const I4 e4{e, e, e, e};
            for (int rg = 0; rg < 16; ++rg) {
                const int32_t redGreen = d[0][rg >> 2] + d[1][rg & 3];
                const I4 dist = blue + I4{redGreen, redGreen, redGreen, redGreen};
                const I4 closer = dist < best[rg]; // all ones where nearer
                entry[rg] = (e4 & closer) | (entry[rg] & ~closer);
                best[rg] = (dist & closer) | (best[rg] & ~closer);
            }
        }
        for (const I4& row : entry)
            for (int b = 0; b < 4; ++b)
                entries_.push_back(static_cast<uint8_t>(row[b]));
        const auto place = static_cast<uint32_t>(entries_.size() - 64);
        placeOf_[static_cast<size_t>(box)] = place;
        return place;
    }

    BoxedEntries& nearest_;
    std::array<std::array<uint32_t, 256>, 3> keyOf_; // channel, level -> its share of the key
    std::vector<uint32_t> placeOf_; // box -> where its cells begin in entries_, kNowhere until reached
    std::vector<uint8_t> entries_;
};

// A large picture: its palette from an even sample of its pixels, each pixel then to the entry
// nearest the centre of its cell of 128 levels a channel, found once a box of 64 cells. False
// (nothing done) when the sample's colours cannot be gathered.
bool CutSampled(const uint32_t* px, size_t n, std::vector<uint32_t>& palette, std::vector<uint8_t>& indices,
                size_t maxColours) {
    std::vector<uint32_t> sample;
    sample.reserve(kSamplePixels + 1);
    const size_t step = (n + kSamplePixels - 1) / kSamplePixels;
    // A varying offset inside each step: a step that divides the picture's width would take
    // the same few columns in every row.
    for (size_t at = 0, i = 0; at < n; at += step, ++i)
        sample.push_back(px[std::min(
            n - 1, at + (static_cast<size_t>(static_cast<uint32_t>(i) * 0x9E3779B1u) >> 8) % step)]);
    std::vector<Point> points;
    std::unique_ptr<ColourTable> table;
    if (!GatherAnyway(sample.data(), sample.size(), true, table, points))
        return false;
    std::vector<std::array<int32_t, 3>> entries;
    std::vector<uint8_t> entryOf;
    std::optional<BoxedEntries> nearest;
    Entries(points, maxColours, entries, entryOf, false, nearest, 2 * kPatchShare);
    ToPalette(entries, palette);
    BoxesOf(entries, nearest);
    indices.resize(n);
    CellEntries(*nearest).Map(px, n, indices.data());
    return true;
}

bool ExactPalette(const uint32_t* px, size_t n, std::vector<uint32_t>& palette, std::vector<uint8_t>& idx,
                  size_t maxColours) {
    // Open addressing over twice the most colours kept, on the stack: light maps quantise many
    // small pictures at once on every thread, and a heap table a picture cost more than the picture.
    // A picture of few pixels clears only as many slots as it could fill twice over; the indices
    // follow the order the colours first appear in, whatever the table's size.
    constexpr uint32_t kSlots = 512, kEmpty = 0xFFFFFFFFu; // colours hold 24 bits, never kEmpty
    std::array<uint32_t, kSlots> colour;
    std::array<uint8_t, kSlots> index;
    uint32_t slots = 16;
    while (slots < kSlots && slots < 2 * std::min<size_t>(n, maxColours))
        slots *= 2;
    const int shift = 32 - std::countr_zero(slots);
    std::fill_n(colour.begin(), slots, kEmpty);
    palette.clear();
    idx.resize(n);
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i] & 0xFFFFFFu;
        if (haveLast && c == last) { // runs of one colour are common; skip the hash
            idx[i] = lastIndex;
            continue;
        }
        uint32_t slot = (c * 0x9E3779B1u) >> shift;
        while (colour[slot] != kEmpty && colour[slot] != c)
            slot = (slot + 1) & (slots - 1);
        if (colour[slot] == kEmpty) {
            if (palette.size() == maxColours)
                return false;
            colour[slot] = c;
            index[slot] = static_cast<uint8_t>(palette.size());
            palette.push_back(c);
        }
        idx[i] = index[slot];
        last = c;
        lastIndex = index[slot];
        haveLast = true;
    }
    return true;
}

} // namespace

void ColourQuantiser::Quantise(const uint32_t* px, size_t n, BitmapPixels& out, size_t maxColours) {
    // Kept by each thread, as the palette is copied out.
    thread_local std::vector<uint32_t> palette;
    Quantise(px, n, palette, out.indices, maxColours);
    // The entries past the size are already black: only those the old palette used beyond the
    // new one are cleared. A light map refilled in place has a palette of a few entries in a
    // kilobyte, and clearing all of it, on whichever thread bakes it, moved the whole kilobyte
    // between the cores' caches.
    const size_t before = std::min<size_t>(out.paletteSize, out.palette.size());
    std::copy(palette.begin(), palette.end(), out.palette.begin());
    if (before > palette.size())
        std::fill(out.palette.begin() + static_cast<std::ptrdiff_t>(palette.size()),
                  out.palette.begin() + static_cast<std::ptrdiff_t>(before), 0u);
    out.paletteSize = static_cast<uint16_t>(palette.size());
}

void ColourQuantiser::Quantise(const uint32_t* px, size_t n, std::vector<uint32_t>& palette,
                               std::vector<uint8_t>& indices, size_t maxColours) {
    maxColours = std::clamp<size_t>(maxColours, 1, 256);
    if (ExactPalette(px, n, palette, indices, maxColours))
        return;
    // A large picture spread over many cells of the histogram through a sample of it (failing
    // that, the histogram); one of narrow range, or a small one, is cut over its own colours.
    if (n > kMostPixelsByColour && CountCells(px, n, kManyCells) >= kManyCells) {
        if (!CutSampled(px, n, palette, indices, maxColours))
            CutCells(px, n, palette, indices, maxColours);
        return;
    }
    // The picture's own colours or, with too many of them, its colours at 128 levels a channel;
    // failing that, the histogram.
    std::vector<Point> points;
    std::unique_ptr<ColourTable> table;
    if (!GatherAnyway(px, n, false, table, points)) {
        // Too many colours even at 64 levels a channel (noise over the whole cube): its palette
        // from a sample, as a large picture's, whose cuts weigh each colour's error. The
        // histogram's cuts by count alone lose a small patch of a far colour.
        if (!CutSampled(px, n, palette, indices, maxColours))
            CutCells(px, n, palette, indices, maxColours);
        return;
    }
    std::vector<std::array<int32_t, 3>> entries;
    std::vector<uint8_t> entryOf;
    std::optional<BoxedEntries> nearest;
    Entries(points, maxColours, entries, entryOf, true, nearest);
    ToPalette(entries, palette);
    MapPixels(px, n, indices,
              [&](uint32_t c, uint8_t) { return entryOf[static_cast<size_t>(table->Find(c))]; });
}

} // namespace kestrom
