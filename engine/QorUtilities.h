#pragma once

// The engine's "utilities" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/utilities.inc"
#undef QOR_FN
