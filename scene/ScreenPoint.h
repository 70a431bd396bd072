#pragma once

#include "math/Maths.h"

// A projected point: x and y in pixels of the current camera's window.
using ScreenPoint = PixelPoint2D;
