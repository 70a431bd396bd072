#pragma once

#include <memory>

// Stand-in for the selected group's bounding box overlay.
class BoundingBox {};

extern std::unique_ptr<BoundingBox> SelBoundingBox;
