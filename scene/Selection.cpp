/*
 * Keeps the selected entity, the one selected before it, the members of a multiple selection and
 * the selected polygons and points, together with the lists and centres derived from them. The
 * selecting entry points funnel into Set, which records the previous selection, decides whether
 * another entity is named now and then stops (quiet), waits (a Hold) or runs Apply. Apply brings
 * the derived state in line before it emits SelectionSet, so listeners read finished values. Part
 * selections come in through their own setters, which store the list first and then work out what
 * depends on it. WorldMoved redoes the derived values when the world changes under an unchanged
 * selection.
 */
#include "scene/Selection.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"

#include <unordered_map>
#include <utility>

namespace {

// Passed with the method's name to each TraceFailuresOf call below.
const QString kForm = QStringLiteral("Form1");

// The mean of the places readPlace gives for entries 1..count of a selection list, into centre;
// an empty list leaves centre as it was.
template <typename List, typename ReadPlace>
void AverageOfPlaces(int32_t count, const List& list, ReadPlace readPlace, Vector3D& centre) {
    // Also keeps the division below from dividing by zero.
    if (count == 0)
        return;
    // The sum is gathered locally, so centre is written only after every place has been read.
    Vector3D sum{};
    Vector3D p{};
    for (int32_t i = 1; i <= count; ++i) {
        readPlace(list[static_cast<std::size_t>(i)], p.data());
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
    }
    // Each entry weighs the same: places (1,0,0) and (3,0,6) sum to (4,0,6) and give (2,0,3).
    for (int k = 0; k < 3; ++k)
        centre[k] = sum[k] / static_cast<double>(count);
}

// Writes entries as entries 1 to n of list: error 9, with nothing changed, when they pass its
// limit. Returns n.
int32_t WriteEntries(SelectionArray& list, std::span<const int32_t> entries) {
    // One slot more than the entries, because slot 0 is not used: three entries need slots 0 to 3.
    // This comes before the first Append, so a list over the limit fails while the old entries
    // still stand.
    list.EnsureSlots(entries.size() + 1);
    int32_t count = 0;
    for (const int32_t entry : entries)
        list.Append(count, entry);
    // Callers take their count from this result, so a raised error leaves their old count in force
    // too.
    return count;
}

} // namespace

// Both member sets exist from the start and are only refilled later, so SelObjects and
// PrevSelObjects can dereference them without a check.
Selection::Selection(Document& document)
    : document_(document), prevSelObjects_(std::make_unique<MultipleSelection>()),
      selObjects_(std::make_unique<MultipleSelection>()) {}

// Defined here because the header only forward-declares BoundingBox and MultipleSelection, and
// unique_ptr needs the complete types to delete them.
Selection::~Selection() = default;

void Selection::Select(int32_t kind, int32_t handle, const MultipleSelection* members) {
    Set(kind, handle, {.members = members});
}

void Selection::SelectAgain(int32_t kind, int32_t handle, const MultipleSelection* members) {
    Set(kind, handle, {.members = members, .followAlways = true});
}

void Selection::SelectKeepingPrevious(int32_t kind, int32_t handle) {
    Set(kind, handle, {.previous = Previous::Untouched});
}

void Selection::PutBack(int32_t kind, int32_t handle) {
    Set(kind, handle, {.previous = Previous::Untouched, .followAlways = true});
}

void Selection::SelectForgettingPrevious(int32_t kind, int32_t handle) {
    Set(kind, handle, {.previous = Previous::Forgotten});
}

void Selection::RestoreForgettingPrevious(int32_t kind, int32_t handle, const MultipleSelection& members) {
    Set(kind, handle, {.previous = Previous::Forgotten, .members = &members, .followAlways = true});
}

// The change starts from kind 0 with the old handle. With group 12 gone, selecting (0, 0) still
// counts as a change because 12 differs from 0, so the part selection is emptied.
void Selection::SelectAfterRemoval(int32_t kind, int32_t handle) {
    Set(kind, handle, {.previous = Previous::NoneFromCurrent});
}

// Passes the selection to itself, so the comparison in Set is against the previous selection:
// previous camera 5 and current group 12, set quietly, are followed as a change from camera 5 to
// group 12.
void Selection::Refollow() {
    Set(selectedEntityType_, selectedEntity_, {.previous = Previous::Kept});
}

void Selection::SelectQuietly(int32_t kind, int32_t handle) {
    Set(kind, handle, {.tell = false});
}

void Selection::SelectQuietlyKeepingPrevious(int32_t kind, int32_t handle) {
    Set(kind, handle, {.previous = Previous::Kept, .tell = false});
}

void Selection::SelectQuietlyForgettingPrevious(int32_t kind, int32_t handle) {
    Set(kind, handle, {.previous = Previous::Forgotten, .tell = false});
}

void Selection::SetMembersQuietly(const MultipleSelection& set) {
    Set(selectedEntityType_, selectedEntity_, {.previous = Previous::Kept, .members = &set, .tell = false});
}

// The current selection is passed unchanged, so Set finds no change now; the pair given here
// matters once a later Refollow starts from it.
void Selection::SetPreviousQuietly(int32_t kind, int32_t handle, const MultipleSelection* members) {
    Set(selectedEntityType_, selectedEntity_,
        {.previous = Previous::Given,
         .tell = false,
         .prevKind = kind,
         .prevHandle = handle,
         .prevMembers = members});
}

// The order matters: the previous selection is stored and the old members are copied before the
// new kind, handle and members overwrite them. Only then can old and new be compared.
void Selection::Set(int32_t kind, int32_t handle, const Change& change) {
    const int32_t beforeKind = selectedEntityType_;
    const int32_t beforeHandle = selectedEntity_;
    MultipleSelection fromMembers;
    switch (change.previous) {
    case Previous::FromCurrent:
        prevSelectedEntityType_ = selectedEntityType_;
        prevSelectedEntity_ = selectedEntity_;
        // Members are copied for a multiple selection only. For other kinds prevSelObjects_ keeps
        // older members, so check the previous kind before reading it.
        if (selectedEntityType_ == EntityMultiple)
            CopyMultipleSelection(*prevSelObjects_, *selObjects_);
        break;
    case Previous::Kept:
    case Previous::Untouched:
        break;
    case Previous::Forgotten:
        prevSelectedEntityType_ = EntityNone;
        break;
    case Previous::NoneFromCurrent:
        prevSelectedEntityType_ = EntityNone;
        prevSelectedEntity_ = selectedEntity_;
        break;
    case Previous::Given:
        prevSelectedEntityType_ = change.prevKind;
        prevSelectedEntity_ = change.prevHandle;
        if (change.prevMembers)
            CopyMultipleSelection(*prevSelObjects_, *change.prevMembers);
        break;
    }
    // The dispatcher follows from the previous selection where it stays or is forgotten at once,
    // else from the selection so far, whatever the previous one becomes.
    const bool fromPrevious =
        change.previous == Previous::Kept || change.previous == Previous::NoneFromCurrent;
    // A variable, not a constant, because followAlways may reset it to EntityNone below.
    int32_t fromKind = fromPrevious ? prevSelectedEntityType_ : beforeKind;
    const int32_t fromHandle = fromPrevious ? prevSelectedEntity_ : beforeHandle;
    // A copy is needed since selObjects_ may be refilled a few lines down; without it the new set
    // would be compared with itself.
    if (fromKind == EntityMultiple)
        CopyMultipleSelection(fromMembers, fromPrevious ? *prevSelObjects_ : *selObjects_);
    selectedEntityType_ = kind;
    selectedEntity_ = handle;
    // The set itself given as the members is kept: a copy onto itself would empty it.
    if (change.members && change.members != selObjects_.get())
        CopyMultipleSelection(*selObjects_, *change.members);

    // Captures by reference, so the second call below sees the changed fromKind.
    const auto namesAnother = [&] {
        if (fromKind != kind)
            return true;
        // The handle is ignored for a multiple selection; two of them differ only by their
        // members.
        return kind == EntityMultiple ? !SameMembers(fromMembers, *selObjects_) : fromHandle != handle;
    };
    bool changed = namesAnother();
    // Selecting group 12 again gives no change at first; with fromKind set to 0, kind 0 differs
    // from kind 1 and the change is followed. Selecting nothing over nothing stays no change, as
    // both kinds are 0.
    if (change.followAlways && !changed) {
        fromKind = EntityNone;
        // Only here did the previous selection just become a copy of the same entity. Under the
        // other policies it is left as the switch set it.
        if (change.previous == Previous::FromCurrent)
            prevSelectedEntityType_ = EntityNone;
        changed = namesAnother();
    }
    // Recorded for quiet changes as well, which return just below, before the member set is
    // adapted to a group or background.
    leftEntityType_ = fromKind;
    leftEntity_ = fromHandle;
    namesAnother_ = changed;
    if (!change.tell)
        return;

    // A single group is the set's only member, a background leaves it empty; the tools that work
    // on the set work on the group so.
    if (changed) {
        // This replaces any members passed in, so a newly selected group is always alone in the
        // set.
        if (kind == EntityGroup) {
            selObjects_->Reset();
            selObjects_->AddGrpHandles(handle);
        } else if (kind == EntityBackground) {
            selObjects_->Reset();
        }
    }
    // Members given anew have their centre, as has a set selected anew.
    membersGiven_ = change.members != nullptr;
    // Several changes under a hold end in one Apply, which works from the fields as the last of
    // them left them.
    if (holds_ > 0) {
        pending_ = true;
        return;
    }
    Apply();
}

// Lists are emptied and measures taken before the notice. The Telling object lives until the
// function returns, so it covers the Emit, during which listeners can ask which document is
// telling.
void Selection::Apply() {
    pending_ = false;
    const Document::Telling telling(document_);
    // Quiet because SelectionSet follows below and covers the emptied lists.
    if (namesAnother_)
        ClearSelectedParts(PartNotice::Quiet);
    // A group is measured even when the same one is selected again, since its shape may have
    // changed. A multiple selection's centre is worked out only for another set or newly given
    // members; otherwise a centre placed by a command would be lost.
    if (selectedEntityType_ == EntityGroup)
        MeasureSelBoundingBox(selectedEntity_);
    else if (selectedEntityType_ == EntityMultiple && (namesAnother_ || membersGiven_))
        ComputeSelObjsAvgCenter();
    FollowSelectedTrack();
    GetSceneHub().SelectionSet.Emit();
}

// With points chosen on track 7 and a camera selected now, 0 differs from 7 and the list is
// emptied. That also stores 0 as the owner, so a second call does nothing.
void Selection::FollowSelectedTrack() {
    // Emptied, they are the selected track's (none, for no track).
    if (SelectedTrack() != trackOfSelTrackPts_)
        SetSelectedTrackPoints({});
}

// Holds are counted so that they can nest; changes wait until the last one ends.
Selection::Hold::Hold(Selection& selection) : selection_(selection) {
    ++selection_.holds_;
}

// Without Follow, the last hold to end drops the waiting change. The selection itself stays as
// set.
Selection::Hold::~Hold() {
    if (holding_ && --selection_.holds_ == 0)
        selection_.pending_ = false;
}

void Selection::Hold::Follow() {
    if (!holding_)
        return;
    // Cleared before Apply, so the destructor does not lower the count a second time, even when
    // Apply throws.
    holding_ = false;
    // An inner hold's Follow applies nothing while an outer one lives; the change stays pending
    // for the outer one.
    if (--selection_.holds_ == 0 && selection_.pending_)
        selection_.Apply();
}

void Selection::MakeSelBoundingBox() {
    selBoundingBox_ = std::make_unique<BoundingBox>();
}

void Selection::ReleaseSelBoundingBox() {
    selBoundingBox_.reset();
}

void Selection::MeasureSelBoundingBox(int32_t group) {
    if (selBoundingBox_)
        selBoundingBox_->Initialize(group);
}

void Selection::MeasureSelectedGroupBox() {
    if (selectedEntityType_ == EntityGroup)
        MeasureSelBoundingBox(selectedEntity_);
}

void Selection::RefreshSelObjectsBoxes() {
    selObjects_->InitializeBndBoxes();
}

// The count must be stored first, as both computations read the list up to it.
void Selection::SetSelectedPolygons(std::span<const int32_t> polygons, PartNotice notice) {
    numOfSelPols_ = WriteEntries(selPolsArray_, polygons);
    UpdateSelPolsRelatedPtsArray();
    ComputeSelPolsAvgCenter();
    if (notice == PartNotice::Tell)
        GetSceneHub().SelectedPolygonsChanged.Emit();
}

void Selection::SetSelectedPoints(std::span<const int32_t> points) {
    numOfSelPts_ = WriteEntries(selPtsArray_, points);
    UpdateSelPtsPolArray();
    ComputeSelPtsAvgCenter();
}

void Selection::SetSelectedTrackPoints(std::span<const int32_t> indexes) {
    // The list holds exactly its selection.
    selTrackPtsArray_.assign(1, 0);
    // Slot 0 is a filler: indexes {4, 9} make the list {0, 4, 9} with count 2. The span must not
    // view this list itself, which was cut to one slot just before.
    selTrackPtsArray_.insert(selTrackPtsArray_.end(), indexes.begin(), indexes.end());
    numOfSelTrackPts_ = static_cast<int32_t>(indexes.size());
    trackOfSelTrackPts_ = SelectedTrack();
    ComputeSelTrackPtsAvgCenter();
}

// Only the counts go to zero; the slots keep old handles, so never read a list past its count.
// Track points are not touched here.
void Selection::ClearSelectedParts(PartNotice notice) {
    numOfSelPts_ = 0;
    numOfSelPtsPols_ = 0;
    numOfSelPols_ = 0;
    numOfSelPolsRelatedPts_ = 0;
    if (notice == PartNotice::Tell)
        GetSceneHub().SelectedPolygonsChanged.Emit();
}

bool Selection::DeselectPolygons(const std::unordered_set<int32_t>& gone) {
    if (gone.empty())
        return false;
    // The welded points are derived again rather than trimmed, because a remaining polygon may
    // share an entry with a dropped one.
    numOfSelPols_ = selPolsArray_.RemoveEntries(numOfSelPols_, gone);
    UpdateSelPolsRelatedPtsArray();
    ComputeSelPolsAvgCenter();
    return true;
}

void Selection::WorldMoved(Moved what) {
    TraceFailuresOf(kForm, "WorldMoved", [&] {
        switch (what) {
        // A drag step changes positions, not which polygons use the points, so the lists are left
        // alone.
        case Moved::Points:
            ComputeSelPtsAvgCenter();
            MeasureSelectedGroupBox();
            return;
        case Moved::Polygons:
            ComputeSelPolsAvgCenter();
            MeasureSelectedGroupBox();
            return;
        case Moved::GroupParts:
        case Moved::Welds:
            if (selectedEntityType_ != EntityGroup)
                return;
            // The table must be brought up to date first: the related points worked out next are
            // indexes into it, and the old ones may no longer fit.
            if (what == Moved::Welds)
                BuildGroupWeldedPoints(selectedEntity_);
            else
                PartWeldedPoints(selectedEntity_);
            UpdateSelPolsRelatedPtsArray();
            UpdateSelPtsPolArray();
            ComputeSelPolsAvgCenter();
            ComputeSelPtsAvgCenter();
            MeasureSelectedGroupBox();
            return;
        case Moved::Members:
        case Moved::MembersAndCentre:
            // The set's boxes and centre are its members' whatever is selected now.
            RefreshSelObjectsBoxes();
            if (what == Moved::MembersAndCentre)
                ComputeSelObjsAvgCenter();
            return;
        case Moved::TrackPoints:
            ComputeSelTrackPtsAvgCenter();
            return;
        case Moved::Track:
            UpdateTrackCenter();
            return;
        }
    });
}

void Selection::PlaceSelObjsAvgCenter(const Vector3D& centre) {
    selObjsAvgCenter_ = centre;
}

void Selection::SetTrackCenter(const Vector3D& centre) {
    trackCenter_ = centre;
}

void Selection::ComputeSelObjsAvgCenter() {
    TraceFailuresOf(kForm, "ComputeSelObjsAvgCenter", [&] {
        const MultipleSelection& set = *selObjects_;
        const int32_t placed = set.NumOfGrps() + set.NumOfCams() + set.NumOfLights();
        // Keeps the earlier centre when the set is empty or holds only tracks, and avoids dividing
        // by zero.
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
        // A group at (0,0,0), a camera at (4,0,0) and a light at (2,3,0) sum to (6,3,0) and give
        // (2,1,0).
        for (int k = 0; k < 3; ++k)
            selObjsAvgCenter_[k] = sum[k] / placed;
    });
}

void Selection::ComputeSelPtsAvgCenter() {
    TraceFailuresOf(kForm, "ComputeSelPtsAvgCenter", [&] {
        AverageOfPlaces(numOfSelPts_, std::as_const(selPtsArray_), QOR_point_get_xyz, selPtsAvgCenter_);
    });
}

void Selection::UpdateSelPolsRelatedPtsArray() {
    TraceFailuresOf(kForm, "UpdateSelPolsRelatedPtsArray", [&] {
        // Reset before the early return, so an empty polygon selection leaves no welded points
        // behind.
        numOfSelPolsRelatedPts_ = 0;
        if (numOfSelPols_ == 0)
            return;
        // Which welded entry holds each point, from one pass over the table.
        std::unordered_map<int32_t, int32_t> entryOf;
        // Turning the table round once spares a search through it for each polygon point. emplace
        // keeps the first entry should a point occur in two.
        for (int32_t k = 1; k <= NumOfWeldedPts(document_); ++k) {
            const WeldedPoints& entry = WeldedPts(document_, k);
            for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
                entryOf.emplace(entry.Point(j), k);
        }
        // The set only filters repeats; the array keeps the order. Polygons whose points lie in
        // entries 1, 2, 3 and 3, 2, 4 give 1, 2, 3, 4.
        std::unordered_set<int32_t> listed;
        for (int32_t i = 1; i <= numOfSelPols_; ++i) {
            const int32_t p = std::as_const(selPolsArray_)[static_cast<std::size_t>(i)];
            for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q)) {
                const auto found = entryOf.find(q);
                // A point without an entry contributes nothing.
                if (found != entryOf.end() && listed.insert(found->second).second)
                    selPolsRelatedPtsArray_.Append(numOfSelPolsRelatedPts_, found->second);
            }
        }
    });
}

void Selection::ComputeSelPolsAvgCenter() {
    TraceFailuresOf(kForm, "ComputeSelPolsAvgCenter", [&] {
        AverageOfPlaces(numOfSelPols_, std::as_const(selPolsArray_), QOR_polygon_get_center,
                        selPolsAvgCenter_);
    });
}

// Reads the points from the selected track, not from the one they were chosen on, so
// FollowSelectedTrack must have dropped foreign indexes first. The at() call throws rather than
// reading past the list.
void Selection::ComputeSelTrackPtsAvgCenter() {
    TraceFailuresOf(kForm, "ComputeSelTrackPtsAvgCenter", [&] {
        if (selectedEntityType_ != EntityTrack || numOfSelTrackPts_ == 0)
            return;
        Vector3D sum{};
        for (int32_t k = 1; k <= numOfSelTrackPts_; ++k) {
            Vector3D p{};
            QOR_track_get_point(selectedEntity_, selTrackPtsArray_.at(static_cast<std::size_t>(k)), p.data());
            AddToVector(sum, p);
        }
        ScaleVector(sum, 1.0 / numOfSelTrackPts_);
        selTrackPtsAvgCenter_ = sum;
    });
}

// Overwrites a pivot given through SetTrackCenter, so a pivot to be kept must be set after this
// runs.
void Selection::UpdateTrackCenter() {
    TraceFailuresOf(kForm, "UpdateTrackCenter", [&] {
        if (selectedEntityType_ == EntityTrack)
            GetTrackCenter(selectedEntity_, trackCenter_);
    });
}

void Selection::UpdateSelPtsPolArray() {
    TraceFailuresOf(kForm, "UpdateSelPtsPolArray", [&] {
        numOfSelPtsPols_ = 0;
        if (numOfSelPts_ == 0 || selectedEntityType_ != EntityGroup)
            return;
        // A set makes each lookup cheap, as every point of the group's polygons may be tested.
        const std::unordered_set<int32_t> selected = std::as_const(selPtsArray_).EntrySet(numOfSelPts_);
        const int32_t g = selectedEntity_;
        for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
            for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q))
                if (selected.contains(q)) {
                    selPtsPolArray_.Append(numOfSelPtsPols_, p);
                    // Ends at the first hit, so a polygon with two selected points is still listed
                    // once.
                    break;
                }
    });
}

// Looks the document up on each call; a reference kept while another document becomes current
// still names the former one's selection.
Selection& Sel() {
    return Doc().Sel();
}
