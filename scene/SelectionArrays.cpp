/*
 * Backs 1-based selection lists with a growing vector whose slot 0 is filler, while the caller
 * keeps the count. Writes through the non-const subscript or Append go through EnsureSlots, which
 * enforces the limit before the vector is resized. Entries, EntrySet and RemoveEntries trust the
 * count they are given, and a count of zero or less gives an empty result.
 */
#include "scene/SelectionArrays.h"

#include "math/AppError.h"

#include <algorithm>

SelectionArray::SelectionArray(const char* what, int32_t limit) : what_(what), limit_(limit), slots_(1, 0) {}

int32_t& SelectionArray::operator[](std::size_t i) {
    if (i >= slots_.size())
        EnsureSlots(i + 1);
    return slots_[i];
}

int32_t SelectionArray::operator[](std::size_t i) const {
    return i < slots_.size() ? slots_[i] : 0;
}

int32_t SelectionArray::at(std::size_t i) const {
    if (i >= slots_.size())
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return slots_[i];
}

void SelectionArray::EnsureSlots(std::size_t n) {
    if (n <= slots_.size())
        return;
    // The highest index, n - 1, is compared, since slot 0 is no entry: with a limit of 3, n = 4
    // passes and n = 5 raises.
    if (n - 1 > static_cast<std::size_t>(limit_))
        RaiseLimit();
    slots_.resize(n, 0);
}

// The count rises only after the write succeeds, so hitting the limit leaves it unchanged.
void SelectionArray::Append(int32_t& count, int32_t handle) {
    (*this)[static_cast<std::size_t>(count) + 1] = handle;
    ++count;
}

std::vector<int32_t> SelectionArray::Entries(int32_t count) const {
    std::vector<int32_t> entries;
    entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int32_t i = 1; i <= count; ++i)
        entries.push_back((*this)[static_cast<std::size_t>(i)]);
    return entries;
}

std::unordered_set<int32_t> SelectionArray::EntrySet(int32_t count) const {
    std::unordered_set<int32_t> set;
    set.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int32_t i = 1; i <= count; ++i)
        set.insert((*this)[static_cast<std::size_t>(i)]);
    return set;
}

// Compacts in place: kept never passes i, so no unread entry is overwritten. Entries 5, 7, 9
// without 7 become 5, 9 and the result is 2; slot 3 still holds the old 9.
int32_t SelectionArray::RemoveEntries(int32_t count, const std::unordered_set<int32_t>& gone) {
    int32_t kept = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t h = (*this)[static_cast<std::size_t>(i)];
        if (!gone.contains(h))
            slots_[static_cast<std::size_t>(++kept)] = h;
    }
    return kept;
}

void SelectionArray::RaiseLimit() const {
    throw AppError(errSubscriptOutOfRange,
                   QStringLiteral("Too many %1: at most %2").arg(QString::fromLatin1(what_)).arg(limit_));
}
