/*
 * Copies the selected polygons' welded sets out of the shared table.
 */
#include "undo/WeldedSetList.h"

#include "scene/Document.h"
#include "scene/SelectionArrays.h"

void WeldedSetList::CopyCurrent() {
    std::vector<WeldedPoints> sets;
    const int32_t count = Sel().NumOfSelPolsRelatedPts();
    sets.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int32_t i = 1; i <= count; ++i) {
        const WeldedPoints& entry = WeldedPts(Sel().SelPolsRelatedPtsArray()[static_cast<std::size_t>(i)]);
        WeldedPoints& copy = sets.emplace_back();
        for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
            copy.AddPt(entry.Point(j), 0);
    }
    // Replaced only once all sets are copied, so an exception on the way keeps the earlier copies.
    sets_ = std::move(sets);
}
