#pragma once

// The engine's "group" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/group.inc"
#undef QOR_FN
