#pragma once

// The engine's "background" family, as the editor calls it.
#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/background.inc"
#undef QOR_FN
