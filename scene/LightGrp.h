#pragma once

#include <memory>

// Stand-in for the light marker table.
class LightGrp {
public:
    void RemoveAll() {}
};

extern std::unique_ptr<LightGrp> LightMarkers;
