#pragma once

// The engine's "entity" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/entity.inc"
#undef QOR_FN
