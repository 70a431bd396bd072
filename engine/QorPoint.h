#pragma once

// The engine's "point" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/point.inc"
#undef QOR_FN
