#include "scene/Document.h"

#include "app/ColorDialog.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/BitmapHelpers.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/EntityHelpers.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <unordered_set>
#include <utility>

namespace {

Document* g_current = nullptr;
const Document* g_telling = nullptr;

// Puts father's groups back in order: from the first place where they differ, each group of
// order still under father goes last again, in turn. The groups moved, in their new order.
std::vector<int32_t> RestoreOrder(int32_t father, const std::vector<int32_t>& order) {
    const std::vector<int32_t> current = ChildGroups(father);
    size_t same = 0;
    while (same < order.size() && same < current.size() && order[same] == current[same])
        ++same;
    std::vector<int32_t> moved;
    if (same == order.size())
        return moved;
    for (size_t i = same; i < order.size(); ++i) {
        const int32_t group = order[i];
        if (QOR_group_get_father_group(group) != father)
            continue;
        // A group hung under its own father stays where it is: it goes last by a round trip.
        QOR_group_set_father_group(group, 0);
        QOR_group_set_father_group(group, father);
        moved.push_back(group);
    }
    return moved;
}

// Handle 0 names no entity: a record or command that holds none fails before anything changes.
void RequireHandles(std::span<const int32_t> handles) {
    if (std::find(handles.begin(), handles.end(), 0) != handles.end())
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
}

// The polygons with their places, one for all or one for each, both read from slot 1 as
// PolygonPlaces gives them, for MovePolsToPlaces. Checked before anything changes: a polygon 0,
// a number of places that fits neither, or (keepInGroup) a place in no group, which leaving every
// group is, fails.
struct PlacedPolygons {
    std::vector<int32_t> listed{0};
    std::vector<PolygonPlace> at = std::vector<PolygonPlace>(1);
};

PlacedPolygons PlacePolygons(std::span<const int32_t> polygons, std::span<const PolygonPlace> places,
                             bool keepInGroup) {
    RequireHandles(polygons);
    const bool each = places.size() == polygons.size();
    if (!each && places.size() != 1 && !polygons.empty())
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    PlacedPolygons placed;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const PolygonPlace& place = each ? places[i] : places.front();
        if (keepInGroup && place.group == 0)
            throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        placed.listed.push_back(polygons[i]);
        placed.at.push_back(place);
    }
    return placed;
}

// An entity out of the world fails as the trees fail for a key none of their nodes has: the
// callers know that failure.
void RequireInWorld(const Document& doc, int32_t kind, int32_t handle) {
    if (!IsInWorld(doc, kind, handle))
        throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
}

} // namespace

Document::Telling::Telling(const Document& document) : before_(std::exchange(g_telling, &document)) {}

Document::Telling::~Telling() {
    g_telling = before_;
}

Document::Document()
    : selection_(std::make_unique<Selection>(*this)), treeNodes_(std::make_unique<SceneTreeNodes>()) {}

Document::~Document() {
    // What the higher layers keep of the world may still reach the selection and the markers
    // while it goes, so the parts go first, the last made first.
    for (auto it = partOrder_.rbegin(); it != partOrder_.rend(); ++it)
        parts_[*it].reset();
}

void Document::ReparentGroups(std::span<const int32_t> groups, int32_t father,
                              const std::vector<int32_t>& order) {
    const Telling telling(*this);
    std::vector<int32_t> changed(groups.begin(), groups.end());
    for (const int32_t group : groups)
        QOR_group_set_father_group(group, father);
    // A group put back in order after it moved is told once, at its last place.
    for (const int32_t group : RestoreOrder(father, order)) {
        changed.erase(std::remove(changed.begin(), changed.end(), group), changed.end());
        changed.push_back(group);
    }
    // With no group moved, a father other than the root group is told alone: its node is made
    // again with the nodes below it, as for any groups moved below it.
    if (changed.empty() && father != RootGroup)
        changed.push_back(father);
    GetSceneHub().EntitiesMoved.Emit(EntityGroup, changed);
}

void Document::SetHidden(int32_t kind, std::span<const int32_t> handles, bool hide) {
    const Telling telling(*this);
    const int32_t flag = hide ? 1 : 0;
    for (const int32_t handle : handles) {
        switch (kind) {
        case EntityGroup:
            QOR_group_disable(handle, flag);
            break;
        case EntityCamera:
            QOR_group_disable(CameraMarkers ? CameraMarkers->GetCamGrp(handle) : 0, flag);
            break;
        case EntityLight:
            QOR_group_disable(LightMarkers ? LightMarkers->GetLightGrp(handle) : 0, flag);
            break;
        default:
            break;
        }
    }
    GetSceneHub().EntitiesChanged.Emit(kind, handles);
}

void Document::RemoveGroups(std::span<const int32_t> groups) {
    const Telling telling(*this);
    RequireHandles(groups);
    for (const int32_t group : groups) {
        QOR_group_set_father_group(group, 0);
        QOR_group_disable(group, 1);
    }
    SceneHub& hub = GetSceneHub();
    hub.EntitiesRemoved.Emit(EntityGroup, groups);
    for (const int32_t group : groups)
        hub.EntityLeftWorld.Emit(EntityGroup, group);
}

void Document::AddGroups(std::span<const int32_t> groups, int32_t father) {
    const Telling telling(*this);
    RequireHandles(groups);
    const int32_t to = father != 0 ? father : RootGroup;
    for (const int32_t group : groups) {
        QOR_group_set_father_group(group, to);
        QOR_group_disable(group, 0);
    }
    SceneHub& hub = GetSceneHub();
    hub.EntitiesAdded.Emit(EntityGroup, groups);
    for (const int32_t group : groups)
        hub.EntityBackInWorld.Emit(EntityGroup, group);
}

void Document::RemoveEntities(int32_t kind, std::span<const int32_t> handles) {
    const Telling telling(*this);
    RequireHandles(handles);
    for (const int32_t handle : handles) {
        switch (kind) {
        case EntityCamera:
            if (CameraMarkers)
                CameraMarkers->HideUnhide(handle, 1);
            QOR_camera_set_save_flag(handle, 0);
            break;
        case EntityLight:
            if (LightMarkers)
                LightMarkers->HideUnhide(handle, 1);
            QOR_light_set_save_flag(handle, 0);
            QOR_light_disable(handle, 1);
            break;
        case EntityTrack:
            QOR_track_set_save_flag(handle, 0);
            break;
        case EntityBackground:
            // Only the background in use takes the world's background with it.
            if (QOR_background_get_used() == handle)
                QOR_background_use(0);
            QOR_background_set_save_flag(handle, 0);
            break;
        default:
            break;
        }
    }
    SceneHub& hub = GetSceneHub();
    hub.EntitiesRemoved.Emit(kind, handles);
    for (const int32_t handle : handles)
        hub.EntityLeftWorld.Emit(kind, handle);
}

void Document::AddEntities(int32_t kind, std::span<const int32_t> handles) {
    const Telling telling(*this);
    RequireHandles(handles);
    for (const int32_t handle : handles) {
        switch (kind) {
        case EntityCamera:
            if (CameraMarkers)
                CameraMarkers->HideUnhide(handle, 0);
            QOR_camera_set_save_flag(handle, 1);
            break;
        case EntityLight:
            if (LightMarkers)
                LightMarkers->HideUnhide(handle, 0);
            QOR_light_set_save_flag(handle, 1);
            QOR_light_disable(handle, 0);
            break;
        case EntityTrack:
            QOR_track_set_save_flag(handle, 1);
            break;
        case EntityBackground:
            QOR_background_use(handle);
            QOR_background_set_save_flag(handle, 1);
            break;
        default:
            break;
        }
    }
    SceneHub& hub = GetSceneHub();
    hub.EntitiesAdded.Emit(kind, handles);
    for (const int32_t handle : handles)
        hub.EntityBackInWorld.Emit(kind, handle);
}

void Document::Rename(int32_t kind, int32_t handle, const QString& name) {
    const Telling telling(*this);
    const QString key = TreeNodeKey(kind, handle);
    if (key.isEmpty())
        return;
    // An entity other than a polygon out of the world raises the trees' error here, before the
    // engine is touched (a polygon's presence is not checked).
    if (kind != EntityPolygon)
        RequireInWorld(*this, kind, handle);
    const bool wasNamed = !GetEntityName(handle).isEmpty();
    const QByteArray text = name.toLocal8Bit();
    switch (kind) {
    case EntityGroup:
        QOR_group_set_name(handle, text.constData());
        break;
    case EntityCamera:
        QOR_camera_set_name(handle, text.constData());
        break;
    case EntityTrack:
        QOR_track_set_name(handle, text.constData());
        break;
    case EntityLight:
        QOR_light_set_name(handle, text.constData());
        break;
    case EntityBackground:
        QOR_background_set_name(handle, text.constData());
        break;
    default:
        QOR_polygon_set_name(handle, text.constData());
        break;
    }
    GetSceneHub().EntityRenamed.Emit(handle);
    // The group tree lists named groups only: a group that got or lost its name is told as one
    // moved, its node coming or going where a fill puts it, with its sub groups' nodes.
    if (kind == EntityGroup && wasNamed == GetEntityName(handle).isEmpty()) {
        const int32_t renamed[] = {handle};
        GetSceneHub().EntitiesMoved.Emit(EntityGroup, renamed);
    }
}

void Document::SetPolygonProperty(PolygonProperty property, std::span<const int32_t> polygons,
                                  std::span<const double> values) {
    const Telling telling(*this);
    const bool each = values.size() == polygons.size();
    for (size_t i = 0; i < polygons.size() && !values.empty(); ++i) {
        const int32_t polygon = polygons[i];
        const double value = each ? values[i] : values.front();
        switch (property) {
        case PolygonProperty::Rotated:
            QOR_polygon_set_rotated(polygon, value != 0 ? 1 : 0);
            QOR_polygon_is_valid(polygon);
            break;
        case PolygonProperty::LightDiminution:
            QOR_polygon_set_light_diminution(polygon, value);
            break;
        case PolygonProperty::Filter:
            QOR_polygon_set_translucent(polygon, static_cast<uint8_t>(value));
            break;
        case PolygonProperty::TransparentIndex: {
            const int32_t bitmap = QOR_polygon_get_bitmap_handle(polygon);
            if (bitmap == 0)
                break;
            const QByteArray name = BitmapEngineName(bitmap);
            const int32_t shown = QOR_bitmap_load(name.constData(), static_cast<int32_t>(value));
            if (shown != 0)
                QOR_polygon_set_bitmap_fill(polygon, shown);
            break;
        }
        }
    }
    GetSceneHub().EntitiesChanged.Emit(EntityPolygon, polygons);
}

void Document::SetPolygonFills(std::span<const int32_t> polygons, std::span<const PolygonFill> fills) {
    const Telling telling(*this);
    const bool each = fills.size() == polygons.size();
    for (size_t i = 0; i < polygons.size() && !fills.empty(); ++i) {
        const int32_t polygon = polygons[i];
        const PolygonFill& fill = each ? fills[i] : fills.front();
        // The colour goes first: setting it makes it the fill, and a bitmap or an animation then
        // shows over it.
        if (fill.colour != -1) {
            int32_t r = 0, g = 0, b = 0;
            SplitColorValue(fill.colour, r, g, b);
            QOR_polygon_set_color_fill(polygon, r, g, b);
        }
        if (fill.animation != 0)
            QOR_polygon_set_animation(polygon, fill.animation);
        else if (fill.bitmap != 0)
            QOR_polygon_set_bitmap_fill(polygon, fill.bitmap);
    }
    GetSceneHub().EntitiesChanged.Emit(EntityPolygon, polygons);
}

void Document::AddPolygons(int32_t group, std::span<const int32_t> polygons) {
    const PolygonPlace last{group, 0};
    AddPolygons(polygons, std::span<const PolygonPlace>(&last, 1));
}

void Document::AddPolygons(std::span<const int32_t> polygons, std::span<const PolygonPlace> places) {
    const Telling telling(*this);
    const PlacedPolygons placed = PlacePolygons(polygons, places, false);
    MovePolsToPlaces(placed.listed, static_cast<int32_t>(polygons.size()), placed.at);
    for (const int32_t polygon : polygons) {
        QOR_polygon_is_valid(polygon);
        QOR_polygon_enable(polygon);
    }
    GetSceneHub().EntitiesAdded.Emit(EntityPolygon, polygons);
}

void Document::RemovePolygons(std::span<const int32_t> polygons) {
    const Telling telling(*this);
    RequireHandles(polygons);
    for (const int32_t polygon : polygons) {
        QOR_polygon_set_group(polygon, 0);
        QOR_polygon_is_valid(polygon);
        QOR_polygon_disable(polygon);
    }
    GetSceneHub().EntitiesRemoved.Emit(EntityPolygon, polygons);
}

void Document::MovePolygons(std::span<const int32_t> polygons, std::span<const PolygonPlace> places) {
    const Telling telling(*this);
    // A move keeps the polygon in some group; leaving every group is RemovePolygons.
    const PlacedPolygons placed = PlacePolygons(polygons, places, true);
    std::set<int32_t> touched;
    for (size_t i = 1; i < placed.listed.size(); ++i) {
        touched.insert(placed.at[i].group);
        if (const int32_t from = QOR_polygon_get_group(placed.listed[i]); from != 0)
            touched.insert(from);
    }
    MovePolsToPlaces(placed.listed, static_cast<int32_t>(polygons.size()), placed.at);
    for (const int32_t group : touched)
        ValidateGroupPolygons(group);

    // The polygon selection holds polygons of the selected group only.
    bool deselected = false;
    Selection& sel = *selection_;
    if (sel.SelectedEntityType() == EntityGroup && sel.NumOfSelPols() > 0) {
        const std::unordered_set<int32_t> selected = sel.SelPolsArray().EntrySet(sel.NumOfSelPols());
        std::unordered_set<int32_t> gone;
        for (const int32_t polygon : polygons)
            if (selected.contains(polygon) && QOR_polygon_is_in_group(polygon, sel.SelectedEntity()) != 1)
                gone.insert(polygon);
        deselected = sel.DeselectPolygons(gone);
    }
    GetSceneHub().EntitiesMoved.Emit(EntityPolygon, polygons);
    if (deselected)
        GetSceneHub().SelectedPolygonsChanged.Emit();
}

void Document::MovePolygons(int32_t group, std::span<const int32_t> polygons) {
    const PolygonPlace last{group, 0};
    MovePolygons(polygons, std::span<const PolygonPlace>(&last, 1));
}

void Document::ListEntities(int32_t kind, std::span<const int32_t> handles) {
    const Telling telling(*this);
    RequireHandles(handles);
    for (const int32_t handle : handles) {
        if (treeNodes_->HasNode(TreeNodeKey(kind, handle)))
            throw AppError(errTreeKeyNotUnique, QStringLiteral("Key is not unique in collection"));
        if (kind != EntityGroup)
            continue;
        // Below a group without a name, which has no node, a group's node stands at the top level.
        const int32_t father = QOR_group_get_father_group(handle);
        if (father == 0 || (father != RootGroup && !GetEntityName(father).isEmpty() &&
                            !treeNodes_->HasNode(TreeNodeKey(EntityGroup, father))))
            throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
    }
    GetSceneHub().EntitiesAdded.Emit(kind, handles);
}

void Document::UnlistEntities(int32_t kind, std::span<const int32_t> handles) {
    const Telling telling(*this);
    RequireHandles(handles);
    for (const int32_t handle : handles)
        if (!treeNodes_->HasNode(TreeNodeKey(kind, handle)))
            throw AppError(errTreeKeyNotFound, QStringLiteral("Element not found"));
    GetSceneHub().EntitiesRemoved.Emit(kind, handles);
}

void Document::PutLastInFolder(int32_t kind, std::span<const int32_t> handles) {
    const Telling telling(*this);
    RequireHandles(handles);
    for (const int32_t handle : handles)
        RequireInWorld(*this, kind, handle);
    GetSceneHub().EntitiesMoved.Emit(kind, handles);
}

std::size_t Document::NextPartId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Document& Doc() {
    if (!g_current)
        throw AppError(errInternal, QStringLiteral("No world document is open"));
    return *g_current;
}

const Document* TellingDocument() {
    return g_telling ? g_telling : g_current;
}

Document* CurrentDocument() {
    return g_current;
}

Document* SetCurrentDocument(Document* document) {
    Document* before = g_current;
    g_current = document;
    return before;
}
