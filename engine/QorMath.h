#pragma once

// The engine's "math" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/math.inc"
#undef QOR_FN
