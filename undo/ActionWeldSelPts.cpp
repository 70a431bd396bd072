/*
 * Moves the points of a weld between two recorded lists of coordinates. SetSelPtsAndOldLocs reads
 * the engine before the weld and SetNewLocs after it; Undo and Redo each hand one list to PlaceAt,
 * which pairs locations with points_ by index.
 */
#include "undo/ActionWeldSelPts.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"
#include "scene/SelectionState.h"

namespace {

// Entries 1 to count of a 1-based list; error 9 when the list is shorter.
std::vector<int32_t> Entries(std::span<const int32_t> list, int32_t count) {
    // Slot 0 is unused, so a list of size 4 serves a count of 3, while 4 raises.
    if (count < 0 || (count > 0 && static_cast<std::size_t>(count) >= list.size()))
        RaiseRunTimeError(errSubscriptOutOfRange);
    if (count == 0)
        return {};
    return {list.begin() + 1, list.begin() + 1 + count};
}

std::vector<Vector3D> LocationsOf(const std::vector<int32_t>& points) {
    std::vector<Vector3D> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        QOR_point_get_xyz(points[i], out[i].data());
    return out;
}

} // namespace

void ActionWeldSelPts::SetSelPtsAndOldLocs(std::span<const int32_t> points, int32_t count) {
    points_ = Entries(points, count);
    oldLocs_ = LocationsOf(points_);
}

void ActionWeldSelPts::SetNewLocs(std::span<const int32_t> points, int32_t count) {
    // Only locations are kept, so the caller must list the same points in the same order as
    // before.
    newLocs_ = LocationsOf(Entries(points, count));
}

void ActionWeldSelPts::PlaceAt(const std::vector<Vector3D>& locations) const {
    for (std::size_t i = 0; i < points_.size() && i < locations.size(); ++i)
        QOR_point_set_xyz(points_[i], locations[i].data());
    ValidateGroupPolygons(Sel().SelectedEntity());
    // The moves and scales of the selection start from its centre.
    Sel().WorldMoved(Selection::Moved::Points);
}
