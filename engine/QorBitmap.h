#pragma once

// The engine's "bitmap" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/bitmap.inc"
#undef QOR_FN
