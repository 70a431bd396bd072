#include "undo/SelectionList.h"

#include "math/AppError.h"

#include <algorithm>

namespace {

[[noreturn]] void RaiseSubscript() {
    throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

} // namespace

void SelectionList::Record(std::span<const int32_t> list, int32_t count) {
    // An empty selection needs no slots: an emptied track-point list may have none at all.
    if (count < 0 || (count > 0 && static_cast<size_t>(count) >= list.size()))
        RaiseSubscript();
    std::vector<int32_t> taken(1, 0);
    if (count > 0)
        taken.insert(taken.end(), list.begin() + 1, list.begin() + count + 1);
    slots_ = std::move(taken);
}

int32_t SelectionList::WriteInto(std::span<int32_t> target) const {
    if (Count() == 0)
        return 0;
    if (slots_.size() > target.size())
        RaiseSubscript();
    std::copy(slots_.begin() + 1, slots_.end(), target.begin() + 1);
    return Count();
}
