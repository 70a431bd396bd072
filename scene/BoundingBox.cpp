/*
 * Keeps a group's box as eight corners in the group's own space and draws its edges as overlay
 * lines. Initialize must run first, because it stores the handle, location and corners that
 * WorldCorners converts anew for each Draw.
 */
#include "scene/BoundingBox.h"

#include "engine/Qor.h"
#include "scene/OverlayDC.h"
#include "scene/myLine.h"

#include <utility>

namespace {

// Signs of the half sizes per corner: corners 0 to 3 on the +z face, 4 to 7 below them.
constexpr int kCornerSigns[8][3] = {
    {+1, +1, +1}, {+1, -1, +1}, {-1, -1, +1}, {-1, +1, +1},
    {+1, +1, -1}, {+1, -1, -1}, {-1, -1, -1}, {-1, +1, -1},
};

// Each of corners 0, 7, 2 and 5 draws its three edges.
constexpr std::pair<int, int> kEdges[12] = {
    {0, 1}, {0, 3}, {0, 4}, {7, 4}, {7, 3}, {7, 6}, {2, 3}, {2, 6}, {2, 1}, {5, 1}, {5, 4}, {5, 6},
};

} // namespace

void BoundingBox::Initialize(int32_t group) {
    group_ = group;
    QOR_group_get_location(group, &location_[0], &location_[1], &location_[2]);
    Vector3D dims{};
    QOR_group_get_dimensions(group, dims.data());
    for (int k = 0; k < 3; ++k)
        halfSize_[k] = dims[k] / 2;
    // Dimensions 4, 2, 6 give half sizes 2, 1, 3, so corner 0 is (2, 1, 3) and corner 6 is (-2,
    // -1, -3).
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            localCorners_[c][k] = kCornerSigns[c][k] * halfSize_[k];
}

std::array<Vector3D, 8> BoundingBox::WorldCorners() const {
    std::array<Vector3D, 8> corners{};
    for (int c = 0; c < 8; ++c) {
        Vector3D w{};
        QOR_group_convert_point_to_world_space_fast(group_, localCorners_[c].data(), w.data());
        // The stored location is added, so a group moved since Initialize keeps its box at the old
        // place.
        for (int k = 0; k < 3; ++k)
            w[k] += location_[k];
        corners[c] = w;
    }
    return corners;
}

void BoundingBox::Draw(int16_t viewport) const {
    if (!OverlayLine || !OverlayDC)
        return;
    const std::array<Vector3D, 8> corners = WorldCorners();
    OverlayLine->SetDC(OverlayDC);
    // The four corners that own edges share none, so no line is drawn twice.
    for (const auto& [a, b] : kEdges)
        OverlayLine->Draw(corners[a], corners[b]);
}
