/*
 * Keeps two lists of (u, v) pairs parallel to one list of points, so a pair finds its point by
 * index alone. The points have to be listed first, then read once before the edit and once after
 * it. Undo and Redo are the same write-back, fed from one list or the other.
 */
#include "undo/ActionChngTextureCoords.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"

#include <algorithm>

void ActionChngTextureCoords::SetPtsChangedToCurrSel() {
    for (int32_t k = 1; k <= Sel().NumOfSelPols(); ++k) {
        const int32_t polygon = Sel().SelPolsArray().at(static_cast<size_t>(k));
        for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p))
            points_.push_back({p, polygon});
    }
}

void ActionChngTextureCoords::SetPtsChangedToGiven(std::span<const int32_t> points,
                                                   std::span<const int32_t> ownerPols, int32_t count) {
    // Slot 0 is skipped, so count entries need count + 1 slots: with count 3, a span of 3 throws
    // and a span of 4 passes. The test comes before the clear, so a refused call leaves the former
    // list as it was.
    if (count < 0 || (count > 0 && (static_cast<size_t>(count) >= points.size() ||
                                    static_cast<size_t>(count) >= ownerPols.size())))
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    points_.clear();
    for (int32_t i = 1; i <= count; ++i)
        points_.push_back({points[static_cast<size_t>(i)], ownerPols[static_cast<size_t>(i)]});
}

void ActionChngTextureCoords::ExtractIniCoordsLoc() {
    Extract(before_);
}

void ActionChngTextureCoords::ExtractFnlCoordsLoc() {
    Extract(after_);
}

void ActionChngTextureCoords::Extract(std::vector<Coords>& into) const {
    into.clear();
    into.reserve(points_.size());
    for (const TexturePoint& p : points_) {
        double uv[2] = {0, 0};
        QOR_point_get_bitmap_xy(p.point, uv);
        into.push_back({uv[0], uv[1]});
    }
}

void ActionChngTextureCoords::Undo() {
    Restore(before_);
}

void ActionChngTextureCoords::Redo() {
    Restore(after_);
}

void ActionChngTextureCoords::Restore(const std::vector<Coords>& from) const {
    // A side never read holds no pairs: nothing to write back.
    const size_t n = std::min(points_.size(), from.size());
    for (size_t i = 0; i < n; ++i) {
        const double uv[2] = {from[i].u, from[i].v};
        QOR_point_set_bitmap_xy(points_[i].point, points_[i].ownerPol, uv);
    }
    // Sent once, after the loop, so that listeners find all the pairs written.
    GetSceneHub().TextureCoordsChanged.Emit();
}
