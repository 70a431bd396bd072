#pragma once

#include "app/Notifier.h"

#include <QString>
#include <cstdint>
#include <span>

enum class NodeTree : int32_t;

// The scene's notifications to the layers above it. The code that changes the scene emits here
// without knowing who listens; the scene trees, property panels, menus and plug-ins each connect
// their listeners in their own folder and hold the Connections for as long as they listen.
struct SceneHub {
    // The selection set the selected entity and the previous selection (it may be the same) and
    // applied the change. The selection dispatcher listens and brings the rest in line, telling
    // what follows through the notices below, in their order.
    Notifier<> SelectionSet;
    // An entity (kind, handle) stopped being, or became, the selected one; told for the kinds the
    // trees list (groups, cameras, tracks, lights, backgrounds) but the root group. The trees mark
    // the selected entity's node. An entity's node made again tells both again.
    Notifier<int32_t, int32_t> EntityDeselected;
    Notifier<int32_t, int32_t> EntitySelected;
    // The selection went from an entity of previousKind to one of newKind: the entity panels
    // leave the previous kind's view (a frame the new kind shares stays up).
    Notifier<int32_t, int32_t> SelectedKindLeft;
    // The selected entity (kind, handle) is the one the entity panels show now; a camera's panel
    // already up only takes its values.
    Notifier<int32_t, int32_t> SelectedEntityEntered;
    // The dispatcher followed the selection through the trees and panels (it stops before this
    // when one camera follows another on a camera panel already up): the Group menu offers what
    // fits it, the status bar counts the selected groups' polygons, and the entity frames up are
    // those of the selected entity's kind. SelectionChanged comes next.
    Notifier<> SelectionFollowed;
    // The selection names another entity than before: the selection dispatcher emits this after
    // the trees and panels followed it (the plug-ins listen), and then, as for any selection
    // change, SelectionFollowed.
    Notifier<> SelectedEntityChanged;
    // The selection dispatcher has run: it emits this last, after the panels, trees, plug-ins,
    // Group menu and status bar followed the selection.
    Notifier<> SelectionChanged;
    // Another world is in place: opened, made new, fetched or unloaded.
    Notifier<> WorldChanged;
    // The world document changed where these entities of one kind (EntityType) stand in the
    // engine: a group's father, or its place among its father's groups, where it went last; a
    // polygon's group, or its place among that group's polygons; or where the nodes of cameras,
    // tracks, backgrounds or lights stand in their folders, last. Sent by the document's
    // operations after the engine changed; the scene trees' nodes follow.
    Notifier<int32_t, std::span<const int32_t>> EntitiesMoved;
    // The world document changed these entities of one kind in the engine in place: their hidden
    // mark. The scene trees' nodes show them as the engine has them now.
    Notifier<int32_t, std::span<const int32_t>> EntitiesChanged;
    // The world document took these entities of one kind (EntityType) out of the world (deleted,
    // or their making undone) or brought them into it (made, or their delete undone). Sent by the
    // document's operations after the engine changed; the scene trees' nodes follow, made from
    // the world.
    Notifier<int32_t, std::span<const int32_t>> EntitiesRemoved;
    Notifier<int32_t, std::span<const int32_t>> EntitiesAdded;
    // An entity (its engine handle) has a new name.
    Notifier<int32_t> EntityRenamed;
    // Bitmaps or 2D animations came into the world or went out of it (an undone or redone load):
    // the textures panel lists them again.
    Notifier<> TexturesChanged;
    // An entity (kind, handle) left the world, one by one after EntitiesRemoved, or came into
    // it, one by one after EntitiesAdded; sent by the same operations once the trees' nodes
    // followed. A group that leaves has no current node in its tree (a track's folder, or the
    // folder of a selected camera, light or background, becomes its tree's current node) and,
    // when it was the selected group and the selection is no group once the dispatcher followed,
    // the Edit Group tab offers "New Object" alone. A track or background that comes in becomes
    // the camera tree's current node. The camera tab's frames follow the selection, and the
    // undelete of a track or background brings its frame up itself.
    Notifier<int32_t, int32_t> EntityLeftWorld;
    Notifier<int32_t, int32_t> EntityBackInWorld;

    // The world document's scene-tree nodes (scene/SceneTreeNodes) changed, as the workspace
    // trees mirror them: a node came in with its subtree (TreeNodeAdded), went with its subtree
    // (TreeNodeRemoved), shows another text or picture (TreeNodeChanged), or a whole tree was
    // emptied or filled again (TreeRefilled). A new document's trees are empty until its owner
    // fills them.
    Notifier<QString> TreeNodeAdded;
    Notifier<QString> TreeNodeRemoved;
    Notifier<QString> TreeNodeChanged;
    Notifier<NodeTree> TreeRefilled;

    // The undo stack: whether there is now an entry to undo, or one to redo. Each is told as the
    // stack moves; an emptied stack tells nothing, its owner does.
    Notifier<bool> UndoAvailable;
    Notifier<bool> RedoAvailable;
    // The world may have come to differ from its saved state, or be back at it.
    Notifier<> WorldModifiedChanged;

    // A camera or a light (its engine handle) moved or turned: the panel showing it and the
    // viewports looking through the selected camera follow.
    Notifier<int32_t> CameraChanged;
    Notifier<int32_t> LightChanged;
    // Polygons came into groups other than through the document's operations: told by an
    // extrusion for the side polygons it builds. The status bar counts again from the engine on
    // this, on groups and polygons added, removed or moved, and on a selection followed.
    Notifier<> PolygonCountsChanged;
    // Other polygons are selected, or the selected ones changed shape or place.
    Notifier<> SelectedPolygonsChanged;
    // EntitiesChanged for polygons tells that the document gave them a rotated flag, a light
    // diminution, a filter, a transparent colour or a fill: the polygon panel and the group's
    // colour button show what the selection has.

    // The texture-map editor's view. Texture coordinates of the selected polygons changed: the
    // open editor draws them again.
    Notifier<> TextureCoordsChanged;
    // The selected texture points no longer fit, since other polygons are selected or their
    // coordinates were mapped anew: the open editor lets go of them and draws again.
    Notifier<> TexturePointsDeselected;
    // An undo or redo gave one of the editor's two lists of selected texture points back (0 those
    // of the selected polygons, 1 the general one): points 1 to count and their owner polygons.
    // The editor keeps the lists while it is closed too, and draws them again while it is open.
    Notifier<int32_t, std::span<const int32_t>, std::span<const int32_t>, int32_t> TexturePointsSelected;

    // What the viewports draw changed: viewport index (0 to 3) or every one (kAllViews) is
    // painted again. Told at once, where the change happened; a drag's bursts are deferred by
    // the transform host instead.
    Notifier<int32_t> ViewsNeedRedraw;

    // An undo or redo gave back a selection that is a group (true) or anything else (false): the
    // workspace panel's edit mode goes with it, for a group "Edit Texture" while the texture-map
    // editor is open and else "Edit Geometry" (only while the edit-mode box offers them), for
    // anything else "New Object".
    Notifier<bool> EditModeRestored;
};

// ViewsNeedRedraw's index for every viewport.
inline constexpr int32_t kAllViews = -1;

// The one hub of the program.
SceneHub& GetSceneHub();
