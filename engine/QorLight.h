#pragma once

// The engine's "light" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/light.inc"
#undef QOR_FN
