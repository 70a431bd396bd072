/*
 * Defines the global owning pointer SelBoundingBox, null until something is assigned.
 */
#include "viewport/BoundingBox.h"

std::unique_ptr<BoundingBox> SelBoundingBox;
