#pragma once

// The engine's "polygon" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/polygon.inc"
#undef QOR_FN
