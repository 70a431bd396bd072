/*
 * Answers whether a handle names an existing polygon, changing nothing.
 */
#include "kestrom/kestrom.h"
#include "world/World.h"

extern "C" int32_t QOR_engine_add_polygon(int32_t polygon) {
    return kestrom::World::Get().FindPolygon(polygon) != nullptr ? 1 : 0;
}
