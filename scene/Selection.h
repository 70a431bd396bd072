#pragma once

#include "math/Maths.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

class BoundingBox;
class Document;
class MultipleSelection;

// The selection of the open world: the selected entity and the one selected before it, the
// members of a multiple selection, the part selection (the polygons and points of the selected
// group, the points of the selected track) with the sets and centres worked out from it, and the
// box around the selected group. The world document owns it; code reaches it through Sel().
//
// A change of the selected entity goes through one of the entry points below, each a way of
// selecting that the commands and records ask for. Each sets the selection and then applies it:
// on an entity change the part selection is emptied, the selected group's box is measured, the
// members' centre is worked out and the points of a track no longer selected are let go; then
// the scene hub's SelectionSet is told once, and the dispatcher brings the panels, trees, menus
// and plug-ins in line. The quiet entry points only set it: the change is followed later (a
// plug-in setting it in steps, a preview, a command that records first).
class Selection {
public:
    explicit Selection(Document& document);
    ~Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // Kind (an EntityType) and handle of the current and of the previous selection. Kind 0 and
    // handle 0 mean nothing; for kind 6 only SelObjects names the members, and PrevSelObjects is
    // meaningful only while the previous kind is 6.
    int32_t SelectedEntityType() const { return selectedEntityType_; }
    int32_t SelectedEntity() const { return selectedEntity_; }
    int32_t PrevSelectedEntityType() const { return prevSelectedEntityType_; }
    int32_t PrevSelectedEntity() const { return prevSelectedEntity_; }
    // The current and the previous selection's members; a single group selection names its group
    // here too.
    const MultipleSelection& SelObjects() const { return *selObjects_; }
    const MultipleSelection& PrevSelObjects() const { return *prevSelObjects_; }
    // What the dispatcher follows from after the last change: the selection it leaves (kind and
    // handle) and whether the selection names another entity than it.
    int32_t LeftEntityType() const { return leftEntityType_; }
    int32_t LeftEntity() const { return leftEntity_; }
    bool SelectionNamesAnother() const { return namesAnother_; }

    // The ways of selecting. members, where taken, become SelObjects' members; for kind 6 without
    // them the members stay. A group selected anew is then SelObjects' only member and a
    // background selected anew leaves it empty, so the tools that work on the set work on them.
    //
    // The selection so far becomes the previous one (for kind 6 with its members).
    void Select(int32_t kind, int32_t handle, const MultipleSelection* members = nullptr);
    // The same, followed as a change even when it names what was selected already (from kind 0,
    // which the previous kind then is too): a record giving back a selection whose frame the
    // following put away.
    void SelectAgain(int32_t kind, int32_t handle, const MultipleSelection* members = nullptr);
    // The previous selection stays as it is, the dispatcher following from the selection so far:
    // a change the previous selection takes no part in (a stand-in taking the place of the
    // entity a record or tool works on, a group changed in place).
    void SelectKeepingPrevious(int32_t kind, int32_t handle);
    // The same, followed as a change even when it names what was selected already: an entity put
    // back into the world or a tool's source put back after its preview.
    void PutBack(int32_t kind, int32_t handle);
    // The previous selection is forgotten (kind 0, its handle staying as it was), the dispatcher
    // following from the selection so far: what was selected left the world.
    void SelectForgettingPrevious(int32_t kind, int32_t handle);
    // The same with members, followed as a change even when it names what was selected already:
    // an undo giving back a selection, which is no selection to go back to.
    void RestoreForgettingPrevious(int32_t kind, int32_t handle, const MultipleSelection& members);
    // The previous selection gets the handle of the selection so far with kind 0, the dispatcher
    // following from it: what was selected is out of the world already, with nothing to leave.
    void SelectAfterRemoval(int32_t kind, int32_t handle);
    // The selection as it stands is followed again from the previous one: after it was set
    // quietly, or after a window that changed it.
    void Refollow();

    // The quiet ways: nothing is applied or told.
    //
    // (kind, handle) becomes the selection, the selection so far the previous one: what nothing
    // follows until the next change (a world or model added).
    void SelectQuietly(int32_t kind, int32_t handle);
    // (kind, handle) becomes the selection while the previous one stays: a preview, a plug-in
    // setting it in steps before it asks for the following, a test's start.
    void SelectQuietlyKeepingPrevious(int32_t kind, int32_t handle);
    // The same, the previous selection forgotten: a world in place of the last one.
    void SelectQuietlyForgettingPrevious(int32_t kind, int32_t handle);
    // SelObjects takes set's members while kind, handle and the previous selection stay: a command
    // trimming the set it works on, a plug-in building a set in steps.
    void SetMembersQuietly(const MultipleSelection& set);
    // The previous selection becomes (kind, handle), with members when given, while the current
    // one stays: a plug-in naming what the next change leaves, a test's start.
    void SetPreviousQuietly(int32_t kind, int32_t handle, const MultipleSelection* members = nullptr);

    // Holds back the applying and telling of the changes made while it lives, for work that must
    // come after the selection is set and before anything follows it (an undo entry recorded
    // from the part selection still held, a camera copied to a viewport). Follow applies and tells
    // them; a hold let go without it (its work failed) leaves them unfollowed.
    class Hold {
    public:
        explicit Hold(Selection& selection);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void Follow();

    private:
        Selection& selection_;
        bool holding_ = true;
    };

    // The box around the selected group, or around a preview standing in for it. The main window
    // makes it; before that, measuring it does nothing. The viewports' overlays draw it.
    const BoundingBox* SelBoundingBox() const { return selBoundingBox_.get(); }
    void MakeSelBoundingBox();
    void ReleaseSelBoundingBox();
    // Measures the box around group again: a preview entered, or the group's shape changed.
    void MeasureSelBoundingBox(int32_t group);
    // Measures the box around the selected group again, while a group is selected.
    void MeasureSelectedGroupBox();
    // Measures the boxes of SelObjects' groups again after they moved or changed; the members
    // stay.
    void RefreshSelObjectsBoxes();

    // The part selection. The lists are used from entry 1 to their count. It changes only through
    // the operations below, which work out what follows.
    //
    // The selected polygons, the indexes into WeldedPts of their welded positions (each once, in
    // the order the polygons' points meet them) and the mean of their centres.
    const SelectionArray& SelPolsArray() const { return selPolsArray_; }
    int32_t NumOfSelPols() const { return numOfSelPols_; }
    const SelectionArray& SelPolsRelatedPtsArray() const { return selPolsRelatedPtsArray_; }
    int32_t NumOfSelPolsRelatedPts() const { return numOfSelPolsRelatedPts_; }
    const Vector3D& SelPolsAvgCenter() const { return selPolsAvgCenter_; }
    // The selected points, the polygons of the selected group that use them (each once, in the
    // group's order) and the points' mean position.
    const SelectionArray& SelPtsArray() const { return selPtsArray_; }
    int32_t NumOfSelPts() const { return numOfSelPts_; }
    const SelectionArray& SelPtsPolArray() const { return selPtsPolArray_; }
    int32_t NumOfSelPtsPols() const { return numOfSelPtsPols_; }
    const Vector3D& SelPtsAvgCenter() const { return selPtsAvgCenter_; }
    // The centre of the multiple selection.
    const Vector3D& SelObjsAvgCenter() const { return selObjsAvgCenter_; }
    // The pivot of turning and scaling a whole track, the selected point indexes of the selected
    // track (the list holds exactly slots 0 to the count) and their mean.
    const Vector3D& TrackCenter() const { return trackCenter_; }
    const std::vector<int32_t>& SelTrackPtsArray() const { return selTrackPtsArray_; }
    int32_t NumOfSelTrackPts() const { return numOfSelTrackPts_; }
    const Vector3D& SelTrackPtsAvgCenter() const { return selTrackPtsAvgCenter_; }

    // Whether an operation on the part selection tells SelectedPolygonsChanged itself, or leaves
    // the telling to what its caller does next (a group left or replaced, whose selection notices
    // follow; a record that tells only in the polygon edit mode).
    enum class PartNotice : bool { Tell, Quiet };
    // Makes polygons (handles, in their order) the selected polygons; their welded points and
    // centre are worked out (the centre kept while none is selected). Too many polygons raise
    // error 9 and change nothing. Tells SelectedPolygonsChanged once.
    void SetSelectedPolygons(std::span<const int32_t> polygons, PartNotice notice = PartNotice::Tell);
    // Makes points (handles, in their order) the selected points of the selected group; their
    // polygons and mean are worked out (the mean kept while none is selected). Too many points
    // raise error 9 and change nothing. Nothing listens to the point selection: it tells nothing.
    void SetSelectedPoints(std::span<const int32_t> points);
    // Makes indexes the selected points of the selected track, which they are now of; their mean
    // is worked out (kept while none is selected or no track is). Tells nothing.
    void SetSelectedTrackPoints(std::span<const int32_t> indexes);
    // Empties the selected track points once the selection is no longer the track they were
    // chosen on, so no stale index reaches the engine: every applied change does so, and a pick
    // of track points after a quiet change.
    void FollowSelectedTrack();
    // Empties the point and polygon selections and what follows them, the centres kept.
    void ClearSelectedParts(PartNotice notice = PartNotice::Tell);
    // Drops polygons from the polygon selection, working out what follows; true when one went.
    // Tells nothing: the world edit that took them away tells.
    bool DeselectPolygons(const std::unordered_set<int32_t>& gone);

    // What of the world under the selection moved, turned, was scaled or changed shape. What
    // follows from the selection is worked out again from the world as it is: the group's parts
    // only while a group is selected, the track's only while a track is. Whatever of the selected
    // group moved, its box is measured again, so it always stands around the group's points.
    enum class Moved {
        // The selected points of the selected group, a step of a drag: their mean.
        Points,
        // The selected polygons of the selected group with their welded points, a step of a drag
        // or an extrusion: the mean of their centres.
        Polygons,
        // The selected group, its points or its polygons, a command done, recorded, undone or
        // redone: its welded-points table keeps what still holds of it (the points still of its
        // polygons that lie with their entry's first; the others part, nothing joins), and the
        // welded points and polygons of the selected polygons and points and their centres follow
        // the table.
        GroupParts,
        // A moment the selected group's welded-points table is built afresh from the points that
        // lie together: polygon or texture editing entered, a weld that merged points, a command
        // that replaced the group's polygons. Then as GroupParts. Nothing else builds it, so a
        // move never welds what it brings together.
        Welds,
        // The members of SelObjects, about a centre that stays as the command placed it (turned or
        // scaled about it, moved onto it): their boxes are measured again.
        Members,
        // The members each on its own (moved by a drag, aligned): their boxes and their centre.
        MembersAndCentre,
        // The selected points of the selected track: their mean.
        TrackPoints,
        // The selected track as a whole or its points: the pivot it turns and scales about.
        Track,
    };
    void WorldMoved(Moved what);
    // The multiple selection moved as a whole to centre, which becomes its centre.
    void PlaceSelObjsAvgCenter(const Vector3D& centre);
    // The pivot a whole track turns or scales about; an undo turns about the pivot it recorded.
    void SetTrackCenter(const Vector3D& centre);

private:
    // What follows from the selection lists, worked out alone: by the operations above and by
    // WorldMoved.
    //
    // SelObjsAvgCenter: the mean of the members' positions (a group's rotate reference point, a
    // camera's or light's location). Tracks have no position and do not count. An empty set keeps
    // the previous centre.
    void ComputeSelObjsAvgCenter();
    // SelPtsAvgCenter: the mean position of the selected points; unchanged while none is selected.
    void ComputeSelPtsAvgCenter();
    // SelPolsRelatedPtsArray: the entries of the welded-points table WeldedPts that hold a point
    // of a selected polygon, each once, in the order the polygons' points first meet them. Empty
    // while no polygon is selected, so a move never carries points of polygons no longer
    // selected.
    void UpdateSelPolsRelatedPtsArray();
    // SelPtsPolArray: every polygon of the selected group that uses a selected point, once, in the
    // group's order; empty while no group is selected.
    void UpdateSelPtsPolArray();
    // SelPolsAvgCenter: the mean of the selected polygons' centres, each polygon weighing the
    // same; unchanged while none is selected.
    void ComputeSelPolsAvgCenter();
    // SelTrackPtsAvgCenter: the average of the selected track points; kept while no point is
    // selected or no track is selected.
    void ComputeSelTrackPtsAvgCenter();
    // TrackCenter: the midpoint of the selected track's per-axis extent (the origin for a track
    // without points); nothing while no track is selected.
    void UpdateTrackCenter();

    // What a change leaves as the previous selection.
    enum class Previous {
        // The selection so far, for kind 6 with its members.
        FromCurrent,
        // The previous selection as it is, and the dispatcher follows from it.
        Kept,
        // The previous selection as it is, the dispatcher following from the selection so far.
        Untouched,
        // Kind 0, its handle staying; the dispatcher follows from the selection so far.
        Forgotten,
        // The handle of the selection so far with kind 0, and the dispatcher follows from it.
        NoneFromCurrent,
        // A kind and handle given.
        Given,
    };
    struct Change {
        Previous previous = Previous::FromCurrent;
        const MultipleSelection* members = nullptr;
        bool followAlways = false;
        bool tell = true;
        int32_t prevKind = 0;
        int32_t prevHandle = 0;
        const MultipleSelection* prevMembers = nullptr;
    };
    void Set(int32_t kind, int32_t handle, const Change& change);
    // The selected track, 0 while no track is selected.
    int32_t SelectedTrack() const { return selectedEntityType_ == EntityTrack ? selectedEntity_ : 0; }
    // Everything that follows a change of the selected entity, then the one notice.
    void Apply();

    Document& document_;
    int32_t selectedEntityType_ = EntityNone;
    int32_t selectedEntity_ = 0;
    int32_t prevSelectedEntityType_ = EntityNone;
    int32_t prevSelectedEntity_ = 0;
    std::unique_ptr<MultipleSelection> prevSelObjects_;
    std::unique_ptr<MultipleSelection> selObjects_;
    int32_t leftEntityType_ = EntityNone;
    int32_t leftEntity_ = 0;
    bool namesAnother_ = false;
    // Whether the last change gave the members.
    bool membersGiven_ = false;
    // A change whose applying waits for a Hold's Follow.
    int holds_ = 0;
    bool pending_ = false;
    std::unique_ptr<BoundingBox> selBoundingBox_;

    SelectionArray selPolsArray_{"selected polygons", MaxSelPols};
    int32_t numOfSelPols_ = 0;
    SelectionArray selPolsRelatedPtsArray_{"welded points of the selected polygons", MaxSelPolsRelatedPts};
    int32_t numOfSelPolsRelatedPts_ = 0;
    Vector3D selPolsAvgCenter_{};
    SelectionArray selPtsArray_{"selected points", MaxSelPts};
    int32_t numOfSelPts_ = 0;
    SelectionArray selPtsPolArray_{"polygons of the selected points", MaxSelPtsPols};
    int32_t numOfSelPtsPols_ = 0;
    Vector3D selPtsAvgCenter_{};
    Vector3D selObjsAvgCenter_{};
    Vector3D trackCenter_{};
    std::vector<int32_t> selTrackPtsArray_ = std::vector<int32_t>(1, 0);
    int32_t numOfSelTrackPts_ = 0;
    // The track the selected track points were chosen on, 0 when no track was selected.
    int32_t trackOfSelTrackPts_ = 0;
    Vector3D selTrackPtsAvgCenter_{};
};

// The current document's selection; an internal error while there is no document.
Selection& Sel();
