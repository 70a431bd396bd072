/*
 * Edits lists of selected texture points and calculates with texture coordinates, keeping no state
 * between calls. For a selection, BandBetween and BandModeFor turn the mouse and modifier keys
 * into the band and mode that ApplyBand works with, and PointsOfSelPols narrows a list to given
 * polygons. The coordinate functions take a value and return the changed one. BoundsOf supplies
 * the box behind MirrorCentre, in the form FrameBounds takes.
 */
#include "textures/TextureMapPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

namespace {

// A full list is refused before anything changes. The vectors grow only when the slot does not
// exist yet; slots left over from an earlier, longer selection are overwritten.
bool Append(TexPointList& list, int32_t point, int32_t polygon, int32_t capacity) {
    if (list.count >= capacity)
        return false;
    ++list.count;
    const auto at = static_cast<size_t>(list.count);
    if (list.points.size() <= at) {
        list.points.resize(at + 1, 0);
        list.ownerPols.resize(at + 1, 0);
    }
    list.points[at] = point;
    list.ownerPols[at] = polygon;
    return true;
}

std::unordered_set<int32_t> HandlesOf(const TexPointList& list) {
    std::unordered_set<int32_t> handles;
    handles.reserve(static_cast<size_t>(std::max(list.count, 0)));
    for (int32_t i = 1; i <= list.count; ++i)
        handles.insert(list.points[static_cast<size_t>(i)]);
    return handles;
}

} // namespace

TexBand BandBetween(int32_t downX, int32_t downY, int32_t upX, int32_t upY) {
    return {std::min(downX, upX), std::min(downY, upY), std::max(downX, upX), std::max(downY, upY)};
}

BandMode BandModeFor(bool ctrlHeld, bool shiftHeld) {
    if (ctrlHeld)
        return BandMode::Add;
    return shiftHeld ? BandMode::Remove : BandMode::Replace;
}

bool ApplyBand(TexPointList& list, BandMode mode, const TexBand& band, std::span<const TexPointAt> walked,
               int32_t capacity) {
    switch (mode) {
    case BandMode::Replace:
        // Only the count is reset, and the storage is used again. Handles are not compared here,
        // so a point walked twice inside the band is listed twice.
        list.count = 0;
        for (const TexPointAt& p : walked)
            if (band.Contains(p.x, p.y) && !Append(list, p.point, p.polygon, capacity))
                return false;
        return true;
    case BandMode::Add: {
        std::unordered_set<int32_t> held = HandlesOf(list);
        for (const TexPointAt& p : walked) {
            if (!band.Contains(p.x, p.y) || held.contains(p.point))
                continue;
            if (!Append(list, p.point, p.polygon, capacity))
                return false;
            // Noting the handle at once keeps a point shared by several polygons from being added
            // again later in the same walk; the first polygon walked becomes its owner.
            held.insert(p.point);
        }
        return true;
    }
    case BandMode::Remove: {
        // Each point inside takes out the first entry of its handle still in the list.
        std::unordered_map<int32_t, int32_t> gone;
        // Counts how often each handle is met inside, as that many entries are taken out. A list
        // of 7, 8, 7 with 7 met once becomes 8, 7.
        for (const TexPointAt& p : walked)
            if (band.Contains(p.x, p.y))
                ++gone[p.point];
        int32_t kept = 0;
        for (int32_t i = 1; i <= list.count; ++i) {
            const auto at = static_cast<size_t>(i);
            const auto it = gone.find(list.points[at]);
            if (it != gone.end() && it->second > 0) {
                --it->second;
                continue;
            }
            ++kept;
            // kept never runs ahead of i, so moving entries down within the same vectors cannot
            // overwrite one still to be read. Both vectors must move together to keep each point
            // with its owner.
            list.points[static_cast<size_t>(kept)] = list.points[at];
            list.ownerPols[static_cast<size_t>(kept)] = list.ownerPols[at];
        }
        list.count = kept;
        return true;
    }
    }
    return true;
}

bool PointsOfSelPols(const TexPointList& list1, std::span<const TexPointAt> selPolPoints, TexPointList& list2,
                     int32_t capacity) {
    // The handles are copied before list2 is emptied and list1 is not read again, so both may be
    // the same list.
    const std::unordered_set<int32_t> held = HandlesOf(list1);
    list2.count = 0;
    for (const TexPointAt& p : selPolPoints)
        if (held.contains(p.point) && !Append(list2, p.point, p.polygon, capacity))
            return false;
    return true;
}

int32_t FirstWithin4Pixels(std::span<const TexPointAt> selected, int32_t mouseX, int32_t mouseY) {
    for (size_t i = 0; i < selected.size(); ++i) {
        const double dx = selected[i].x - mouseX;
        const double dy = selected[i].y - mouseY;
        // Squares are compared, which saves the root: 16 is 4 times 4, and a point exactly 4
        // pixels away does not count.
        if (dx * dx + dy * dy < 16.0)
            return static_cast<int32_t>(i) + 1;
    }
    return 0;
}

TexCoord MoveTexCoord(TexCoord c, double du, double dv, TexAxisKeys keys) {
    if (keys.ChangesU())
        c.u += du;
    if (keys.ChangesV())
        c.v += dv;
    return c;
}

TexCoord RotateTexCoord(TexCoord c, TexCoord pivot, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    // Both distances are taken before either coordinate changes. About (0, 0), turning (1, 0) by
    // 90 degrees gives (0, 1), which lies below.
    const double du = c.u - pivot.u;
    const double dv = c.v - pivot.v;
    return {pivot.u + du * std::cos(a) - dv * std::sin(a), pivot.v + du * std::sin(a) + dv * std::cos(a)};
}

double ScaleStepFactor(double dy) {
    // 20 pixels give 1.1 and -20 give 0.9. At -200 the factor is 0, and beyond that it grows
    // again, so a step never mirrors the points.
    return std::abs(1.0 + 0.005 * dy);
}

TexCoord ScaleTexCoord(TexCoord c, TexCoord pivot, double factor, TexAxisKeys keys) {
    if (keys.ChangesU())
        c.u = pivot.u + factor * (c.u - pivot.u);
    if (keys.ChangesV())
        c.v = pivot.v + factor * (c.v - pivot.v);
    return c;
}

std::optional<TexBounds> BoundsOf(std::span<const TexCoord> coords) {
    if (coords.empty())
        return std::nullopt;
    // Starting from the first coordinate rather than from zeros keeps the origin out of a box that
    // does not contain it.
    TexBounds b{coords.front(), coords.front()};
    for (const TexCoord& c : coords) {
        b.min.u = std::min(b.min.u, c.u);
        b.max.u = std::max(b.max.u, c.u);
        b.min.v = std::min(b.min.v, c.v);
        b.max.v = std::max(b.max.v, c.v);
    }
    return b;
}

TexCoord MirrorCentre(std::span<const TexCoord> coords) {
    const std::optional<TexBounds> b = BoundsOf(coords);
    if (!b)
        return {};
    return {(b->max.u - b->min.u) / 2 + b->min.u, (b->max.v - b->min.v) / 2 + b->min.v};
}

TexCoord MirrorTexCoord(TexCoord c, TexCoord centre, bool flipU, bool flipV) {
    // With the centre at 0.5, a u of 0.2 becomes 0.8.
    if (flipU)
        c.u = centre.u - (c.u - centre.u);
    if (flipV)
        c.v = centre.v - (c.v - centre.v);
    return c;
}

std::optional<TexViewFrame> FrameBounds(const TexBounds& bounds, int32_t texWidth, int32_t texHeight,
                                        double initialZoom, int32_t viewWidth, int32_t viewHeight) {
    const double dU = bounds.max.u - bounds.min.u;
    const double dV = bounds.max.v - bounds.min.v;
    // Written as "not greater than zero" so that a NaN is refused as well.
    if (!(dU > 0) || !(dV > 0) || viewWidth <= 0 || viewHeight <= 0 || texWidth <= 0 || texHeight <= 0 ||
        !(initialZoom > 0))
        return std::nullopt;
    // Compares the shape of the bounds in texels with that of the view. Bounds of 0.5 by 0.5 on a
    // 256 by 256 texture give 1 against 1.33 for a view of 800 by 600, so the height limits: with
    // an initial zoom of 2 the zoom is 600 / 0.5 / 256 / 2 = 2.34, and 2.11 after the 90%.
    const double a = dU / dV * texWidth / texHeight;
    const double b = static_cast<double>(viewWidth) / viewHeight;
    double zoom = a > b ? viewWidth / dU / texWidth / initialZoom : viewHeight / dV / texHeight / initialZoom;
    zoom *= 0.9;
    // How far the centre of the bounds lies from the image's middle, as a share of the image.
    // Bounds from 0 to 0.5 give 0.25: the image moves right by a quarter of its width.
    const double cu = (1 - (bounds.min.u + bounds.max.u)) / 2;
    const double cv = (1 - (bounds.min.v + bounds.max.v)) / 2;
    // Tiny bounds would zoom without end: the image and its pan must stay countable in pixels.
    const double span = initialZoom * std::max(texWidth * (1 + std::abs(cu)), texHeight * (1 + std::abs(cv)));
    zoom = std::min(zoom, kMaxFramedPixels / span);
    if (!std::isfinite(zoom) || !(zoom > 0))
        return std::nullopt;
    TexViewFrame f;
    f.zoom = zoom;
    f.panOffsetX = static_cast<int32_t>(std::nearbyint(cu * zoom * initialZoom * texWidth));
    f.panOffsetY = static_cast<int32_t>(std::nearbyint(cv * zoom * initialZoom * texHeight));
    // Derived from the rounded offset, so that pan times zoom gives the same whole pixels again.
    f.panX = f.panOffsetX / zoom;
    f.panY = f.panOffsetY / zoom;
    return f;
}
