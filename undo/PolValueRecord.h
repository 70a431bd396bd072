#pragma once

#include "scene/SelectionArrays.h"
#include "scene/Document.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <vector>

// The common part of the records of one property of the selected polygons: the polygons and
// each one's own value before the edit, read when the selection is taken (before the command
// changes anything), so that Undo gives every polygon back what it had even where they differed.
template <typename Value, Value (*Read)(int32_t), void (*Write)(int32_t, Value)>
class PolValueRecord : public UndoRecord {
public:
    // The selected polygons (SelPolsArray, 1 to NumOfSelPols) and their present values.
    void SetSelToCurrSel() {
        pols_.Record(Doc().SelPolsArray, Doc().NumOfSelPols);
        former_.clear();
        for (int32_t i = 1; i <= pols_.Count(); ++i)
            former_.push_back(Read(Polygon(i)));
    }
    int32_t Count() const { return pols_.Count(); }

protected:
    int32_t Polygon(int32_t i) const { return pols_.Slots()[static_cast<size_t>(i)]; }
    void ApplyFormer() const {
        for (int32_t i = 1; i <= pols_.Count(); ++i)
            Write(Polygon(i), former_[static_cast<size_t>(i - 1)]);
    }
    void ApplyToAll(Value value) const {
        for (int32_t i = 1; i <= pols_.Count(); ++i)
            Write(Polygon(i), value);
    }

private:
    SelectionList pols_;
    std::vector<Value> former_;
};
