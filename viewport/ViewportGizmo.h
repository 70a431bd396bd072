#pragma once

#include <cstdint>

class TransformGizmo;

// Draws viewport index's gizmo for entity as the engine camera cam sees it: into the picture
// being painted (direct false), or, between paints, on a copy of the picture the viewport shows,
// which it then shows instead until its next paint (direct true). A hidden camera or light gets
// no gizmo.
void DrawTransformGizmo(TransformGizmo& gizmo, int32_t entity, int32_t cam, int16_t index, bool direct);
