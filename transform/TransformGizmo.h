#pragma once

#include <cstdint>

class QWidget;

// Stand-in for one viewport's transform gizmo: the mouse steps of a drag and the axis under the
// mouse (4 for none).
class TransformGizmo {
public:
    int32_t ActiveAxis = 4;
    void MouseDown(int16_t button, float x, float y) {}
    void MouseMove(int16_t button, float x, float y) {}
    void MouseUp(int16_t button, float x, float y) {}
};

// Stand-in for drawing a gizmo for entity as camera cam sees it in viewport box, into the picture
// being painted (direct false) or straight onto the box.
void DrawTransformGizmo(TransformGizmo& gizmo, int32_t entity, int32_t cam, QWidget* box, bool direct);
