#include "undo/SelectionList.h"

#include "math/AppError.h"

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
