#include "transform/TransformGizmo.h"

void DrawTransformGizmo(TransformGizmo&, int32_t, int32_t, QWidget*, bool) {}
