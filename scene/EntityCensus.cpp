#include "scene/EntityCensus.h"

#include "engine/Qor.h"
#include "scene/EntityType.h"

#include <algorithm>

EntityCensus::EntityCensus() : known_(Now()) {}

std::vector<EntityRef> EntityCensus::Now() {
    std::vector<EntityRef> all;
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        all.push_back({EntityCamera, c});
    for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l))
        all.push_back({EntityLight, l});
    for (int32_t t = QOR_track_get_first_track(); t != 0; t = QOR_track_get_next(t))
        all.push_back({EntityTrack, t});
    for (int32_t b = QOR_background_get_first_background(); b != 0; b = QOR_background_get_next(b))
        all.push_back({EntityBackground, b});
    return all;
}

std::vector<EntityRef> EntityCensus::AddedSince() const {
    std::vector<EntityRef> added;
    for (const EntityRef& e : Now())
        if (std::find(known_.begin(), known_.end(), e) == known_.end())
            added.push_back(e);
    return added;
}
