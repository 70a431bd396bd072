// An engine library of an older version that lacks the light save-flag function: it lists one
// light and names it, and knows nothing else.
#include <cstdint>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t QOR_light_get_first_light(void) {
    return 41;
}
EXPORT int32_t QOR_light_get_next_light(int32_t) {
    return 0;
}
EXPORT int32_t QOR_entity_get_name(int32_t, char* buffer, int32_t size) {
    if (buffer && size > 0)
        std::strncpy(buffer, "lamp", static_cast<size_t>(size));
    return 1;
}
