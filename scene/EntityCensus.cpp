/*
 * Records which entities the engine holds at construction and later finds the new ones by
 * comparing a second walk with that record.
 */
#include "scene/EntityCensus.h"

#include "scene/EntityType.h"
#include "scene/EntityWalk.h"

#include <algorithm>

EntityCensus::EntityCensus() : known_(Now()) {}

std::vector<EntityRef> EntityCensus::Now() {
    std::vector<EntityRef> all;
    for (const int32_t kind : {EntityCamera, EntityLight, EntityTrack, EntityBackground})
        ForEachEntity(kind, [&](int32_t handle) { all.push_back({kind, handle}); });
    return all;
}

std::vector<EntityRef> EntityCensus::AddedSince() const {
    std::vector<EntityRef> added;
    // The fresh walk drives the result, so entities gone since the census are not reported.
    for (const EntityRef& e : Now())
        if (std::find(known_.begin(), known_.end(), e) == known_.end())
            added.push_back(e);
    return added;
}
