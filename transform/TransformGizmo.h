#pragma once

// Stand-in for one viewport's transform gizmo.
class TransformGizmo {};
