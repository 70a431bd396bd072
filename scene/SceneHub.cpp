/*
 * Creates the hub on first use and returns that one afterwards.
 */
#include "scene/SceneHub.h"

SceneHub& GetSceneHub() {
    static SceneHub hub;
    return hub;
}
