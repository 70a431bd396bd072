#pragma once

// The pictures a world load left out ("engine" family), as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/world_pictures.inc"
#undef QOR_FN
