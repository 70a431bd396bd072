/*
 * Saves the point normals that a scaling and its inverse would not bring back, and writes them to
 * their points later. Read adds to what is already held, which lets StoredNormalsOf gather several
 * groups into one object by calling it once per group. Restore changes nothing in the list, so it
 * can run again at each undo.
 */
#include "undo/StoredNormals.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"

#include <cmath>

namespace {

// A unit normal read back from the engine's single precision is within this of length 1.
constexpr double kUnitTolerance = 1e-5;

} // namespace

void StoredNormals::Read(int32_t group) {
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0; pt = QOR_point_get_next_point(pt)) {
            double n[3] = {};
            QOR_point_get_normal(pt, n);
            // Length 0.5 is kept for Restore; 1.000005 lies within the tolerance and is skipped.
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // A zero normal is none: the transforms leave it alone.
            if (length > 0 && std::abs(length - 1) > kUnitTolerance)
                normals_.push_back(
                    {pt, {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])}});
        }
}

void StoredNormals::Restore() const {
    for (const Normal& n : normals_) {
        const double normal[3] = {n.normal[0], n.normal[1], n.normal[2]};
        QOR_point_set_normal(n.point, normal);
    }
}

StoredNormals StoredNormalsOf(int32_t kind, int32_t handle) {
    StoredNormals normals;
    if (kind == EntityGroup) {
        normals.Read(handle);
    } else if (kind == EntityMultiple) {
        for (int32_t k = 1; k <= Sel().SelObjects().NumOfGrps(); ++k)
            normals.Read(Sel().SelObjects().GetGrp(k));
    }
    return normals;
}
