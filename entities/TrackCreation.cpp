/*
 * Turns a flat list of coordinates into an engine track, adds it to the document, selects it and
 * records its creation; the circular track is just a point generator in front of the same path.
 * The undo entry comes last because it reads the new track back from the selection.
 */
#include "entities/TrackCreation.h"

#include "app/Globals.h"
#include "engine/Qor.h"
#include "entities/TrackOverlays.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "undo/ActionCreate.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <cmath>

namespace {

// The constant the circle's angles are taken with.
constexpr double kPi = 3.14159265358979;

} // namespace

void AddCreatedTrack(int32_t cyclic, std::span<const double> points,
                     const std::function<void()>& afterSelecting) {
    const QString name = GetNewTrkName();
    // Three numbers make a point: 12 values give 4 points, and one or two left over are dropped by
    // the integer division.
    const auto count = static_cast<int32_t>(points.size() / 3);
    const int32_t track = QOR_track_create(name.toLocal8Bit().constData(), cyclic, points.data(), count);
    const int32_t tracks[] = {track};
    Doc().AddEntities(EntityTrack, tracks);
    Selection::Hold hold(Sel());
    Sel().Select(EntityTrack, track);
    // The gizmo turns and scales a track about its centre, so a circular track gets it too.
    Sel().WorldMoved(Selection::Moved::Track);
    if (afterSelecting)
        afterSelecting();
    hold.Follow();
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    auto entry = NewUndoEntry(ActionCode::Create);
    entry->Record<ActionCreate>()->SetCreatedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
    PushUndoEntry(std::move(entry));
}

std::vector<double> CircularTrackPoints(int32_t count) {
    const double r = Doc().WorldSize / 10;
    std::vector<double> points;
    points.reserve(static_cast<std::size_t>(count) * 3);
    for (int32_t k = 0; k < count; ++k) {
        // The last point stops one step short of the full turn, since the cyclic track joins it to
        // the first: a count of 4 gives 0, 90, 180 and 270 degrees. A count of 0 never reaches
        // this division.
        const double angle = (2.0 * k) * kPi / count;
        points.push_back(r * std::cos(angle));
        points.push_back(r * std::sin(angle));
        points.push_back(0);
    }
    return points;
}

void CreateCircularTrack(int32_t count) {
    AddCreatedTrack(1, CircularTrackPoints(count));
}
