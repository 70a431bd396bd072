#pragma once

#include <QString>
#include <cstdint>

// The viewport tool modes (0 Select, 1 Move, 2 Rotate, 3 Scale, 4 Pan, 5 Revolve, 6 Zoom Camera,
// 7 Move Camera, 8 Roll Camera, 9 Align) and their buttons on the mode tool bar, at positions
// 1 to 10 in mode order.
class ToolModes {
public:
    static constexpr int32_t kModes = 10;

    // The mode's button key, "" outside 0 to 9.
    static QString ButtonKey(int32_t mode);
    // The cursor shown over a gizmo axis: "Move", "Rotate" or "Scale" in modes 1 to 3, "" else.
    static QString TransformCursor(int32_t mode);
};
