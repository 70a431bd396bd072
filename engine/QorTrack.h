#pragma once

// The engine's "track" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/track.inc"
#undef QOR_FN
