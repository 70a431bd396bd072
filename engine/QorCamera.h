#pragma once

// The engine's "camera" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/camera.inc"
#undef QOR_FN
