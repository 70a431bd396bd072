/*
 * Turns a click or dragged rectangle into a new set of selected track points. The held keys choose
 * between adding, removing and starting afresh; each way takes a copy of the selected indexes,
 * scans the track's projected points against the rectangle and stores the whole list back at once.
 * The undo entry is begun before the change and ended after it, so one gesture makes one entry.
 */
#include "entities/TrackPointSelection.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "entities/TrackOverlays.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "undo/ActionUndoRedo.h"
#include "undo/SelectionUndo.h"

#include <algorithm>

namespace {

const QString kForm = QStringLiteral("Form1");

// Calls found(i) for every point i of the selected track that projects inside the rectangle,
// bounds included, in index order.
template <class Found>
void ScanTrackPoints(int32_t left, int32_t top, int32_t right, int32_t bottom, Found&& found) {
    const int32_t track = Sel().SelectedEntity();
    const int32_t n = QOR_track_get_number_of_points(track);
    for (int32_t i = 0; i < n; ++i) {
        int32_t code = 0;
        const ScreenPoint s = ProjectTrackPoint(TrackPointAt(track, i), &code);
        if (code == 0 && s[0] >= left && s[0] <= right && s[1] >= top && s[1] <= bottom)
            found(i);
    }
}

// The selected indexes, entries 1 to the count.
std::vector<int32_t> SelectedIndexes() {
    // Entry 0 is unused, so the list must hold at least count + 1 entries: {0, 5, 2} with a count
    // of 2 gives {5, 2}.
    const std::vector<int32_t>& list = Sel().SelTrackPtsArray();
    const auto count = static_cast<std::ptrdiff_t>(Sel().NumOfSelTrackPts());
    return {list.begin() + 1, list.begin() + 1 + count};
}

} // namespace

void SelectMultipleTrackPts(const SelectionCorners& corners) {
    TraceFailuresOf(kForm, "SelectMultipleTrackPts", [&] {
        if (Sel().SelectedEntityType() != EntityTrack)
            return;
        // Done before the undo entry begins, so whatever this does to the selection is not part of
        // the recorded change.
        Sel().FollowSelectedTrack();
        auto entry = BeginTrkPtsSelectionChange();
        const SelectionCorners r = WidenedForPointPick(corners);
        // A negative result has the top bit set, which means the key is down now. Ctrl is asked
        // first, so it wins when both keys are held.
        if (GetAsyncKeyState(vkControl) < 0)
            AddToTrackPtSelection(r.UpperX, r.UpperY, r.LowerX, r.LowerY);
        else if (GetAsyncKeyState(vkShift) < 0)
            RemoveFromTrackPtSelection(r.UpperX, r.UpperY, r.LowerX, r.LowerY);
        else
            FreshTrackPtSelection(r.UpperX, r.UpperY, r.LowerX, r.LowerY);
        // The caller repaints every viewport, which draws the new selection.
        EndSelectionChange(std::move(entry));
    });
}

void FreshTrackPtSelection(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TraceFailuresOf(kForm, "FreshTrackPtSelection", [&] {
        // Emptied first, so the adding below starts from nothing; a rectangle that holds no point
        // leaves nothing selected.
        Sel().SetSelectedTrackPoints({});
        AddToTrackPtSelection(left, top, right, bottom);
    });
}

void AddToTrackPtSelection(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TraceFailuresOf(kForm, "AddToTrackPtSelection", [&] {
        std::vector<int32_t> indexes = SelectedIndexes();
        ScanTrackPoints(left, top, right, bottom, [&](int32_t i) {
            // A point already selected keeps its place: {4, 1} with points 1 and 2 in the
            // rectangle becomes {4, 1, 2}.
            if (std::find(indexes.begin(), indexes.end(), i) == indexes.end())
                indexes.push_back(i);
        });
        Sel().SetSelectedTrackPoints(indexes);
    });
}

void RemoveFromTrackPtSelection(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TraceFailuresOf(kForm, "RemoveFromTrackPtSelection", [&] {
        std::vector<int32_t> indexes = SelectedIndexes();
        ScanTrackPoints(left, top, right, bottom, [&](int32_t i) {
            // The others keep their order: {4, 1, 2} without 1 becomes {4, 2}. A point that was
            // not selected is ignored.
            if (const auto found = std::find(indexes.begin(), indexes.end(), i); found != indexes.end())
                indexes.erase(found);
        });
        Sel().SetSelectedTrackPoints(indexes);
    });
}
