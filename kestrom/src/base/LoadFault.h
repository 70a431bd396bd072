#pragma once

#include "kestrom/named_values.h"

#include <cstdint>

namespace kestrom {

// Why a world or .x file was not loaded, as QOR_engine_get_load_failure answers it.
enum class LoadFault : int32_t {
    None = QOR_LOAD_FAILURE_NONE,
    NotOpened = QOR_LOAD_FAILURE_NOT_OPENED,
    Empty = QOR_LOAD_FAILURE_EMPTY,
    NotAWorld = QOR_LOAD_FAILURE_NOT_A_WORLD,
    CutShort = QOR_LOAD_FAILURE_CUT_SHORT,
    Damaged = QOR_LOAD_FAILURE_DAMAGED,
    Version = QOR_LOAD_FAILURE_VERSION,
    TooLarge = QOR_LOAD_FAILURE_TOO_LARGE,
    NotRead = QOR_LOAD_FAILURE_NOT_READ,
    Changed = QOR_LOAD_FAILURE_CHANGED,
    RefusedCall = QOR_LOAD_FAILURE_REFUSED_CALL,
};

} // namespace kestrom
