#pragma once

#include "scene/Document.h"
#include "scene/SelectionArrays.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The common part of the records of one property of the selected polygons: the polygons and
// each one's own value before the edit, read when the selection is taken (before the command
// changes anything), so that Undo gives every polygon back what it had even where they differed.
// Both ways go through the world document's SetPolygonProperty, as the command does.
template <typename Value, Value (*Read)(int32_t), Document::PolygonProperty Property>
class PolValueRecord : public UndoRecord {
public:
    // The selected polygons (SelPolsArray, 1 to NumOfSelPols) and their present values.
    void SetSelToCurrSel() {
        pols_.Record(Sel().SelPolsArray(), Sel().NumOfSelPols());
        former_.clear();
        for (const int32_t polygon : Polygons())
            former_.push_back(static_cast<double>(Read(polygon)));
    }
    int32_t Count() const { return pols_.Count(); }

protected:
    void ApplyFormer() const { Doc().SetPolygonProperty(Property, Polygons(), former_); }
    void ApplyToAll(Value value) const {
        const double values[] = {static_cast<double>(value)};
        Doc().SetPolygonProperty(Property, Polygons(), values);
    }

private:
    std::span<const int32_t> Polygons() const { return pols_.Slots().subspan(1); }

    SelectionList pols_;
    std::vector<double> former_;
};
