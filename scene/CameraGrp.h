#pragma once

#include <memory>

// Stand-in for the camera marker table.
class CameraGrp {
public:
    void RemoveAll() {}
};

extern std::unique_ptr<CameraGrp> CameraMarkers;
