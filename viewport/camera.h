#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Stand-in for one viewport's navigation camera.
class camera {
public:
    void StopAutoRevolve() {}
    int32_t lngSceneCamera = 0;
};

extern std::array<std::unique_ptr<camera>, 4> ViewportCameras;
