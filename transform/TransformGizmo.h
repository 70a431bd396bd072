#pragma once

// Stand-in for one viewport's transform gizmo.
class TransformGizmo {};

#include <cstdint>

class QWidget;

// Stand-in for drawing a gizmo for entity as camera cam sees it in viewport box, into the picture
// being painted (direct false) or straight onto the box.
void DrawTransformGizmo(TransformGizmo& gizmo, int32_t entity, int32_t cam, QWidget* box, bool direct);
