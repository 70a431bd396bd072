#include "scene/SelectionCentres.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {
const QString kForm = QStringLiteral("Form1");

// The mean of the places readPlace gives for entries 1..count of a selection list, into centre;
// an empty list leaves centre as it was.
template <typename List, typename ReadPlace>
void AverageOfPlaces(int32_t count, const List& list, ReadPlace readPlace, Vector3D& centre) {
    if (count == 0)
        return;
    Vector3D sum{};
    Vector3D p{};
    for (int32_t i = 1; i <= count; ++i) {
        readPlace(list[static_cast<std::size_t>(i)], p.data());
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
    }
    for (int k = 0; k < 3; ++k)
        centre[k] = sum[k] / static_cast<double>(count);
}
} // namespace

void ComputeSelObjsAvgCenter() {
    ComputeSelObjsAvgCenterOf(Doc());
}

void ComputeSelObjsAvgCenterOf(Document& d) {
    TraceFailuresOf(kForm, "ComputeSelObjsAvgCenter", [&] {
        const MultipleSelection& set = d.SelObjects();
        const int32_t placed = set.NumOfGrps() + set.NumOfCams() + set.NumOfLights();
        if (placed == 0)
            return;
        Vector3D sum{};
        Vector3D p{};
        const auto add = [&] {
            for (int k = 0; k < 3; ++k)
                sum[k] += p[k];
        };
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
            QOR_group_get_rotate_reference_point(set.GetGrp(i), p.data());
            add();
        }
        for (int32_t i = 1; i <= set.NumOfCams(); ++i) {
            QOR_camera_get_location1(set.GetCam(i), p.data());
            add();
        }
        for (int32_t i = 1; i <= set.NumOfLights(); ++i) {
            QOR_light_get_location(set.GetLight(i), p.data());
            add();
        }
        for (int k = 0; k < 3; ++k)
            d.selObjsAvgCenter_[k] = sum[k] / placed;
    });
}

void ComputeSelPtsAvgCenter() {
    ComputeSelPtsAvgCenterOf(Doc());
}

void ComputeSelPtsAvgCenterOf(Document& d) {
    TraceFailuresOf(kForm, "ComputeSelPtsAvgCenter", [&] {
        AverageOfPlaces(d.numOfSelPts_, d.selPtsArray_, QOR_point_get_xyz, d.selPtsAvgCenter_);
    });
}

void SelectionWorldMoved() {
    TraceFailuresOf(kForm, "SelectionWorldMoved", [] {
        if (!CurrentDocument())
            return;
        Document& d = Doc();
        if (d.SelectedEntityType() != EntityGroup)
            return;
        // The table is built while the group's parts are edited; without any, there is none to
        // keep.
        if (d.NumOfSelPols() > 0 || d.NumOfSelPts() > 0 || NumOfWeldedPts(d) > 0)
            BuildGroupWeldedPoints(d.SelectedEntity());
        UpdateSelPolsRelatedPtsArrayOf(d);
        UpdateSelPtsPolArrayOf(d);
        ComputeSelPolsAvgCenterOf(d);
        ComputeSelPtsAvgCenterOf(d);
    });
}

void ComputeSelGroupPartsCentres() {
    ComputeSelPolsAvgCenter();
    ComputeSelPtsAvgCenter();
}

void UpdateSelPolsRelatedPtsArray() {
    UpdateSelPolsRelatedPtsArrayOf(Doc());
}

void UpdateSelPolsRelatedPtsArrayOf(Document& d) {
    TraceFailuresOf(kForm, "UpdateSelPolsRelatedPtsArray", [&] {
        d.numOfSelPolsRelatedPts_ = 0;
        if (d.numOfSelPols_ == 0)
            return;
        // Which welded entry holds each point, from one pass over the table.
        std::unordered_map<int32_t, int32_t> entryOf;
        for (int32_t k = 1; k <= NumOfWeldedPts(d); ++k) {
            const WeldedPoints& entry = WeldedPts(d, k);
            for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
                entryOf.emplace(entry.Point(j), k);
        }
        std::unordered_set<int32_t> listed;
        for (int32_t i = 1; i <= d.numOfSelPols_; ++i) {
            const int32_t p = std::as_const(d.selPolsArray_)[static_cast<std::size_t>(i)];
            for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q)) {
                const auto found = entryOf.find(q);
                // A point without an entry contributes nothing.
                if (found != entryOf.end() && listed.insert(found->second).second)
                    d.selPolsRelatedPtsArray_.Append(d.numOfSelPolsRelatedPts_, found->second);
            }
        }
    });
}

void ComputeSelPolsAvgCenter() {
    ComputeSelPolsAvgCenterOf(Doc());
}

void ComputeSelPolsAvgCenterOf(Document& d) {
    TraceFailuresOf(kForm, "ComputeSelPolsAvgCenter", [&] {
        AverageOfPlaces(d.numOfSelPols_, std::as_const(d.selPolsArray_), QOR_polygon_get_center,
                        d.selPolsAvgCenter_);
    });
}

void ComputeSelTrackPtsAvgCenter() {
    ComputeSelTrackPtsAvgCenterOf(Doc());
}

void ComputeSelTrackPtsAvgCenterOf(Document& d) {
    TraceFailuresOf(kForm, "ComputeSelTrackPtsAvgCenter", [&] {
        if (d.SelectedEntityType() != EntityTrack || d.numOfSelTrackPts_ == 0)
            return;
        Vector3D sum{};
        for (int32_t k = 1; k <= d.numOfSelTrackPts_; ++k) {
            Vector3D p{};
            QOR_track_get_point(d.SelectedEntity(), d.selTrackPtsArray_.at(static_cast<std::size_t>(k)),
                                p.data());
            AddToVector(sum, p);
        }
        ScaleVector(sum, 1.0 / d.numOfSelTrackPts_);
        d.selTrackPtsAvgCenter_ = sum;
    });
}

void UpdateTrackCenter() {
    UpdateTrackCenterOf(Doc());
}

void UpdateTrackCenterOf(Document& d) {
    TraceFailuresOf(kForm, "UpdateTrackCenter", [&] {
        if (d.SelectedEntityType() == EntityTrack)
            GetTrackCenter(d.SelectedEntity(), d.trackCenter_);
    });
}

void UpdateSelPtsPolArray() {
    UpdateSelPtsPolArrayOf(Doc());
}

void UpdateSelPtsPolArrayOf(Document& d) {
    TraceFailuresOf(kForm, "UpdateSelPtsPolArray", [&] {
        d.numOfSelPtsPols_ = 0;
        if (d.numOfSelPts_ == 0 || d.SelectedEntityType() != EntityGroup)
            return;
        const std::unordered_set<int32_t> selected = d.selPtsArray_.EntrySet(d.numOfSelPts_);
        const int32_t g = d.SelectedEntity();
        for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
            for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q))
                if (selected.contains(q)) {
                    d.selPtsPolArray_.Append(d.numOfSelPtsPols_, p);
                    break;
                }
    });
}
