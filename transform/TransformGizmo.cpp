#include "transform/TransformGizmo.h"
