// An engine library that has the version's entry points but lacks a later one the editor's
// set-up calls.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int32_t QOR_engine_set_speaker_mode(int32_t) { return 1; }
__attribute__((visibility("default"))) int32_t QOR_engine_set_coordinates_auto_correct_mode(int32_t) { return 1; }
__attribute__((visibility("default"))) int32_t QOR_engine_is_engine_empty(void) { return 1; }
__attribute__((visibility("default"))) int32_t QOR_engine_close(void) { return 1; }
}
