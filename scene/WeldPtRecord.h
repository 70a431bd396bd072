#pragma once

#include <cstdint>

// One point while positions are compared for welding.
struct WeldPtRecord {
    int32_t PtHandle = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
    // Left 0 by the welding builders; the normal-smoothing tool fills it in its own records.
    int32_t PolHandle = 0;
    // 0 while free; -1 once the record has joined an entry opened by an earlier record.
    int32_t Welded = 0;
};
