// An engine library of an older version: it lacks the coordinate auto-correction entry point,
// so the editor must refuse it at start.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int32_t QOR_engine_set_speaker_mode(int32_t) { return 1; }
__attribute__((visibility("default"))) int32_t QOR_engine_is_engine_empty(void) { return 1; }
__attribute__((visibility("default"))) int32_t QOR_engine_close(void) { return 1; }
}
