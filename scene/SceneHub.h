#pragma once

#include "app/Notifier.h"

#include <cstdint>

// The scene's notifications to the layers above it. The code that changes the scene emits here
// without knowing who listens; the scene trees, property panels, menus and plug-ins each connect
// their listeners in their own folder and hold the Connections for as long as they listen.
struct SceneHub {
    // The selection dispatcher has run: it emits this last, after the panels, trees, plug-ins,
    // Group menu and status bar followed the selection.
    Notifier<> SelectionChanged;
    // Another world is in place: opened, made new, fetched or unloaded.
    Notifier<> WorldChanged;
    // An entity (its engine handle) has a new name.
    Notifier<int32_t> EntityRenamed;
    // A polygon (its engine handle) left its group and the drawn world: its tree node goes.
    Notifier<int32_t> PolygonFakeDeleted;
    // Bitmaps or 2D animations came into the world or went out of it (an undone or redone load):
    // the textures panel lists them again.
    Notifier<> TexturesChanged;
    // A fake-deleted polygon is back in its group: the tree node it had comes back.
    Notifier<int32_t> PolygonUnDeleted;
    // A polygon moved to another group: the tree node it has follows it.
    Notifier<int32_t> PolygonRegrouped;
};

// The one hub of the program.
SceneHub& GetSceneHub();
