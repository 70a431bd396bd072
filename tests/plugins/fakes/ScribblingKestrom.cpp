// An engine library with the few functions the text tests call: each writes into the texts it
// is given, as an engine may, and keeps what it received.
#include <cstdint>
#include <cstring>
#include <string>

namespace {
std::string gReceived;
int32_t gCalls = 0;

void Scribble(const char* text) {
    ++gCalls;
    gReceived = text ? text : "";
    if (text && *text)
        std::memset(const_cast<char*>(text), '#', std::strlen(text));
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) int32_t QOR_group_set_name(int32_t, const char* name) {
    Scribble(name);
    return 1;
}
__attribute__((visibility("default"))) int32_t QOR_light_set_name(int32_t, const char* name) {
    Scribble(name);
    return 1;
}
__attribute__((visibility("default"))) int32_t QOR_polygon_is_polygon(int32_t, const char* asking) {
    Scribble(asking);
    return 1;
}
__attribute__((visibility("default"))) int32_t QOR_group_is_group(int32_t, const char* asking) {
    Scribble(asking);
    return 1;
}
__attribute__((visibility("default"))) int32_t QOR_group_create(const char* name) {
    Scribble(name);
    return 42;
}
__attribute__((visibility("default"))) int32_t QOR_polygon_set_name(int32_t, const char* name) {
    Scribble(name);
    return 1;
}
__attribute__((visibility("default"))) int32_t QOR_engine_save(const char* file, int32_t, int32_t) {
    Scribble(file);
    return 1;
}
__attribute__((visibility("default"))) int32_t QOR_engine_add_world(const char* file, const char* folder,
                                                                    const char* bitmaps, const double*) {
    Scribble(folder);
    Scribble(bitmaps);
    Scribble(file);
    return 43;
}
// Fills all it is told it may: size - 1 characters 'N' and the zero.
__attribute__((visibility("default"))) int32_t QOR_entity_get_name(int32_t, char* buffer, int32_t size) {
    ++gCalls;
    gReceived = std::to_string(size);
    if (!buffer || size < 1)
        return 0;
    std::memset(buffer, 'N', static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
    return 1;
}
// What the last call received, and how many calls there were.
__attribute__((visibility("default"))) const char* ScribblingReceived() {
    return gReceived.c_str();
}
__attribute__((visibility("default"))) int32_t ScribblingCalls() {
    return gCalls;
}
}
