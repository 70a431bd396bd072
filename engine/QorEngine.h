#pragma once

// The engine's "engine" family, as the editor calls it.
#include "kestrom/named_values.h"

#include <cstdint>

#define QOR_FN(ret, name, params, args) ret name params;
#include "kestrom/api/engine.inc"
#undef QOR_FN
