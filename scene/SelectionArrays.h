#pragma once

#include "math/Maths.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

// A selection list used from index 1 (slot 0 holds nothing), with its count kept beside it by the
// caller. It grows as entries are written, up to its limit of entries; writing an entry beyond
// the limit raises error 9 naming the list and the limit, and changes nothing.
class SelectionArray {
public:
    SelectionArray(const char* what, int32_t limit);

    // Entry i for writing: the list grows to hold it.
    int32_t& operator[](std::size_t i);
    // Entry i for reading; 0 for a slot never written.
    int32_t operator[](std::size_t i) const;
    // Entry i; error 9 for a slot the list does not hold.
    int32_t at(std::size_t i) const;
    // The slots held, slot 0 included.
    std::size_t size() const { return slots_.size(); }
    int32_t Limit() const { return limit_; }
    // Makes the list hold slots 0 to n - 1; error 9 when that passes the limit.
    void EnsureSlots(std::size_t n);

    // Writes handle as entry count + 1 and counts it.
    void Append(int32_t& count, int32_t handle);
    // Entries 1 to count, in their order.
    std::vector<int32_t> Entries(int32_t count) const;
    // Entries 1 to count as a set, for membership tests while a selection changes.
    std::unordered_set<int32_t> EntrySet(int32_t count) const;
    // Drops from entries 1 to count every handle in gone; the others move down in their order.
    // Returns the new count.
    int32_t RemoveEntries(int32_t count, const std::unordered_set<int32_t>& gone);

    operator std::span<const int32_t>() const { return slots_; }
    operator std::span<int32_t>() { return slots_; }

private:
    [[noreturn]] void RaiseLimit() const;

    const char* what_;
    int32_t limit_;
    std::vector<int32_t> slots_;
};

// The most entries each list holds.
inline constexpr int32_t MaxSelPts = 1048575;
inline constexpr int32_t MaxSelPols = 349525;
inline constexpr int32_t MaxSelPtsPols = 349525;
inline constexpr int32_t MaxSelPolsRelatedPts = 1048575;
