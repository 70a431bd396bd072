#pragma once

// The engine's "animation" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/animation.inc"
#undef QOR_FN
