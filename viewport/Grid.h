#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Stand-in for one viewport's construction grid.
class Grid {
public:
    bool GridOff = false;
    bool SnapOff = false;
    int32_t LineDensity = 40;
};

extern std::array<std::unique_ptr<Grid>, 4> ViewportGrids;
