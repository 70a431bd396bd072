#pragma once

#include "scene/WeldedPoints.h"

#include <cstdint>
#include <vector>

// Copies of the welded sets of the selected polygons: for every entry of the welded-points
// table that SelPolsRelatedPtsArray names, the points found at that position, in the entry's
// order, each with polygon 0. Later changes of the table do not change the copies.
class WeldedSetList {
public:
    // Replaces the copies by those of the current polygon selection.
    void CopyCurrent();
    int32_t Count() const { return static_cast<int32_t>(sets_.size()); }
    // Set i, 1 to Count().
    const WeldedPoints& Set(int32_t i) const { return sets_.at(static_cast<std::size_t>(i - 1)); }

private:
    std::vector<WeldedPoints> sets_;
};
