#pragma once

#include "scene/Selection.h"
#include "scene/WeldedPoints.h"

#include <cstdint>
#include <vector>

// The welded-points table as it stands: each entry's points, in the table's order.
inline std::vector<std::vector<int32_t>> WeldedTableEntries() {
    std::vector<std::vector<int32_t>> out;
    for (int32_t k = 1; k <= NumOfWeldedPts(); ++k) {
        out.emplace_back();
        for (int32_t i = 1; i <= WeldedPts(k).NumOfPts(); ++i)
            out.back().push_back(WeldedPts(k).Point(i));
    }
    return out;
}

// The points a move of the selected polygons carries: every point of each table entry that
// holds a point of them, entry by entry.
inline std::vector<int32_t> WeldedPointsOfSelectedPolygons(const Selection& selection) {
    std::vector<int32_t> out;
    for (const int32_t k : selection.SelPolsRelatedPtsArray().Entries(selection.NumOfSelPolsRelatedPts()))
        for (int32_t i = 1; i <= WeldedPts(k).NumOfPts(); ++i)
            out.push_back(WeldedPts(k).Point(i));
    return out;
}
