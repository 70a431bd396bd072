#pragma once

#include "math/Maths.h"

#include <cstdint>

// What the transform records share when they replay: the factors that take a scaling back, and
// the refreshes of the edited group.

// 1 / factor per axis. An axis scaled to 0 cannot be taken back: it keeps the factor 1, so
// nothing is scaled by an infinite factor and the stack stays usable.
Vector3D InverseFactors(const Vector3D& factors);
// The factors themselves, an axis of factor 0 replaced by 1 as InverseFactors does, so that a
// Redo after such an Undo does not collapse the axis a second time.
Vector3D RedoFactors(const Vector3D& factors);

// Captures group's box again as the selected group's box.
void InitializeSelGroupBox(int32_t group);
// Checks group's polygons against their moved points and captures its box again.
void RefreshEditedGroup(int32_t group);
