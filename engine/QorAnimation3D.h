#pragma once

// The engine's "3D animation" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/animation3d.inc"
#undef QOR_FN
