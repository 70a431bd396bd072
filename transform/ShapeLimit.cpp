/*
 * Tests whether a move, turn or scaling would push coordinates so far out that doubles could no
 * longer resolve the shape. The constructor measures the selection once, as the box lo_ to hi_ of
 * what will move and size_, the extent to judge it by. HoldsMove, HoldsTurn and HoldsScale each
 * predict the box afterwards and pass it to Holds for the verdict. The measurements are not
 * refreshed, so a new object is needed once the selection or its positions change. TurnPivot and
 * ScalePivot supply the pivots for those tests.
 */
#include "transform/ShapeLimit.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/EditTarget.h"
#include "transform/SelectionEdits.h"

#include <algorithm>
#include <cmath>

namespace {

// 2^32: the spacing of doubles at a coordinate this many times the size is 2^-20 of the size.
constexpr double kMostCoordinatePerSize = 4294967296.0;

// The three-argument hypot avoids overflow in the squares: sides of 3, 4 and 12 give 13.
double Diagonal(const Vector3D& lo, const Vector3D& hi) {
    return std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

// Distance from the origin matters here, not the box's width, because the spacing of doubles grows
// with a coordinate's magnitude.
double Largest(const Vector3D& lo, const Vector3D& hi) {
    double m = 0;
    for (int k = 0; k < 3; ++k)
        m = std::max({m, std::fabs(lo[k]), std::fabs(hi[k])});
    return m;
}

// The box of a group with its sub-groups, as the engine measures it.
void GroupBox(int32_t group, Vector3D& lo, Vector3D& hi) {
    double box[6] = {};
    QOR_group_get_bounding_box(group, box);
    // The first three numbers are the low corner, the last three the high one.
    lo = {box[0], box[1], box[2]};
    hi = {box[3], box[4], box[5]};
}

Vector3D TrackPoint(int32_t track, int32_t index) {
    Vector3D p{};
    QOR_track_get_point(track, index, p.data());
    return p;
}

} // namespace

// The first point sets both corners, so the box never includes the origin by accident; any_ then
// records that there is a box at all.
void ShapeLimit::Take(const Vector3D& p) {
    for (int k = 0; k < 3; ++k) {
        lo_[k] = any_ ? std::min(lo_[k], p[k]) : p[k];
        hi_[k] = any_ ? std::max(hi_[k], p[k]) : p[k];
    }
    any_ = true;
}

ShapeLimit::ShapeLimit(const WorkspaceEditMode& mode) {
    const Document& doc = Doc();
    const int32_t kind = doc.Sel().SelectedEntityType();
    const int32_t entity = doc.Sel().SelectedEntity();
    Vector3D lo{}, hi{};
    switch (EditTargetOf(mode, kind)) {
    case EditTarget::Points:
        for (int32_t i = 1; i <= doc.Sel().NumOfSelPts(); ++i) {
            Vector3D p{};
            QOR_point_get_xyz(doc.Sel().SelPtsArray().at(static_cast<size_t>(i)), p.data());
            Take(p);
        }
        // The size comes from the whole group, while the box holds the selected points: a single
        // selected point has no extent of its own to measure against.
        GroupBox(entity, lo, hi);
        size_ = Diagonal(lo, hi);
        return;
    case EditTarget::Polygons:
        for (int32_t k = 1; k <= doc.Sel().NumOfSelPolsRelatedPts(); ++k) {
            // Every point of a welded set is taken, since the edit moves them all.
            const WeldedPoints& set = SelPolsWeldedSet(k);
            for (int32_t j = 1; j <= set.NumOfPts(); ++j) {
                Vector3D p{};
                QOR_point_get_xyz(set.Point(j), p.data());
                Take(p);
            }
        }
        GroupBox(entity, lo, hi);
        size_ = Diagonal(lo, hi);
        return;
    case EditTarget::TrackPoints: {
        for (int32_t i = 1; i <= doc.Sel().NumOfSelTrackPts(); ++i)
            Take(TrackPoint(entity, doc.Sel().SelTrackPtsArray().at(static_cast<size_t>(i))));
        // Again the size is that of the whole shape. The track's own points are numbered from 0,
        // unlike the list of selected ones read just above.
        const int32_t n = QOR_track_get_number_of_points(entity);
        for (int32_t i = 0; i < n; ++i) {
            const Vector3D p = TrackPoint(entity, i);
            for (int k = 0; k < 3; ++k) {
                lo[k] = i == 0 ? p[k] : std::min(lo[k], p[k]);
                hi[k] = i == 0 ? p[k] : std::max(hi[k], p[k]);
            }
        }
        size_ = n > 0 ? Diagonal(lo, hi) : 0;
        return;
    }
    case EditTarget::Texture:
        return;
    case EditTarget::Entity:
        break;
    }
    switch (kind) {
    case EntityGroup:
        GroupBox(entity, lo, hi);
        // The two opposite corners are enough to make the box enclose the whole group.
        Take(lo);
        Take(hi);
        break;
    case EntityMultiple: {
        const MultipleSelection& members = doc.Sel().SelObjects();
        for (int32_t i = 1; i <= members.NumOfGrps(); ++i) {
            GroupBox(members.GetGrp(i), lo, hi);
            Take(lo);
            Take(hi);
        }
        // Cameras and lights widen the box by their location alone; tracks in the set are not
        // measured.
        for (int32_t i = 1; i <= members.NumOfCams(); ++i) {
            Vector3D p{};
            QOR_camera_get_location1(members.GetCam(i), p.data());
            Take(p);
        }
        for (int32_t i = 1; i <= members.NumOfLights(); ++i) {
            Vector3D p{};
            QOR_light_get_location(members.GetLight(i), p.data());
            Take(p);
        }
        break;
    }
    case EntityTrack:
        for (int32_t i = 0; i < QOR_track_get_number_of_points(entity); ++i)
            Take(TrackPoint(entity, i));
        break;
    default:
        // A camera or light has a location, and no shape.
        return;
    }
    size_ = any_ ? Diagonal(lo_, hi_) : 0;
}

// Judges a predicted box by its largest coordinate divided by the shape's size. With a size of 1,
// a box reaching 1000 passes; one reaching 10000000000 exceeds 4294967296 and is refused, unless
// the present ratio is already at least as large.
bool ShapeLimit::Holds(const Vector3D& lo, const Vector3D& hi, double size) const {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(lo[k]) || !std::isfinite(hi[k]))
            return false;
    // With no extent or no box there is no ratio to form, so a finite size suffices. Writing the
    // test as a negation also brings a NaN size here, where it is refused.
    if (!(size > 0) || !any_)
        return std::isfinite(size);
    const double after = Largest(lo, hi) / size;
    // Where the world already is coarser than the limit, a change that makes it no coarser is kept.
    return after <= kMostCoordinatePerSize || (size_ > 0 && after <= Largest(lo_, hi_) / size_);
}

bool ShapeLimit::HoldsMove(const Vector3D& offset) const {
    Vector3D lo = lo_, hi = hi_;
    AddToVector(lo, offset);
    AddToVector(hi, offset);
    // A move shifts both corners equally and leaves the size unchanged.
    return Holds(lo, hi, size_);
}

bool ShapeLimit::HoldsTurn(const Vector3D& pivot) const {
    // Whatever the turns, every point stays within the farthest corner's distance of the pivot.
    double reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // Bit k of corner picks the high or low side on axis k: corner 5, binary 101, is high x,
        // low y, high z. Distances are compared over all eight because the pivot may lie outside
        // the box.
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
            const double c = (corner >> k & 1) ? hi_[k] : lo_[k];
            d2 += (c - pivot[k]) * (c - pivot[k]);
        }
        reach = std::max(reach, std::sqrt(d2));
    }
    Vector3D lo{}, hi{};
    for (int k = 0; k < 3; ++k) {
        // A cube around the pivot encloses that sphere, so the answer holds for any angle and
        // axis. A box from -1 to 1 turned about the origin has a reach of about 1.732.
        lo[k] = pivot[k] - reach;
        hi[k] = pivot[k] + reach;
    }
    return Holds(lo, hi, size_);
}

bool ShapeLimit::HoldsScale(const Vector3D& pivot, const Vector3D& factors) const {
    Vector3D lo{}, hi{};
    double largestFactor = 0;
    for (int k = 0; k < 3; ++k) {
        // Corners are scaled about the pivot, and a negative factor swaps them, hence the min and
        // max below. With lo 2, hi 6, pivot 4 and factor -2, a is 8 and b is 0, giving the range 0
        // to 8.
        const double a = pivot[k] + (lo_[k] - pivot[k]) * factors[k];
        const double b = pivot[k] + (hi_[k] - pivot[k]) * factors[k];
        lo[k] = std::min(a, b);
        hi[k] = std::max(a, b);
        largestFactor = std::max(largestFactor, std::fabs(factors[k]));
    }
    // Uses the largest factor in magnitude for the size: factors (2, 0.5, -3) count as 3.
    return Holds(lo, hi, size_ * largestFactor);
}

// Has to name the same pivot that TurnSelection turns about, or HoldsTurn would judge a different
// turn from the one applied.
Vector3D ShapeLimit::TurnPivot(const WorkspaceEditMode& mode) {
    const Document& doc = Doc();
    Vector3D p{};
    switch (EditTargetOf(mode, doc.Sel().SelectedEntityType())) {
    case EditTarget::Points:
        return doc.Sel().SelPtsAvgCenter();
    case EditTarget::Polygons:
        return doc.Sel().SelPolsAvgCenter();
    case EditTarget::TrackPoints:
        return doc.Sel().SelTrackPtsAvgCenter();
    default:
        break;
    }
    switch (doc.Sel().SelectedEntityType()) {
    case EntityGroup:
        QOR_group_get_rotate_reference_point(doc.Sel().SelectedEntity(), p.data());
        break;
    case EntityMultiple:
        p = doc.Sel().SelObjsAvgCenter();
        break;
    case EntityCamera:
        QOR_camera_get_location1(doc.Sel().SelectedEntity(), p.data());
        break;
    case EntityLight:
        QOR_light_get_location(doc.Sel().SelectedEntity(), p.data());
        break;
    case EntityTrack:
        p = doc.Sel().TrackCenter();
        break;
    default:
        break;
    }
    return p;
}

// A whole group is scaled about its centre of mass, which can differ from its rotate reference
// point; the other cases share the turning pivot.
Vector3D ShapeLimit::ScalePivot(const WorkspaceEditMode& mode) {
    const Document& doc = Doc();
    if (EditTargetOf(mode, doc.Sel().SelectedEntityType()) == EditTarget::Entity &&
        doc.Sel().SelectedEntityType() == EntityGroup) {
        Vector3D p{};
        QOR_group_get_center_of_mass(doc.Sel().SelectedEntity(), p.data());
        return p;
    }
    return TurnPivot(mode);
}
