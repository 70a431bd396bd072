#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A selection as a record keeps it: entries 1 to a count of handles or indexes, slot 0 holding
// nothing, as the selection arrays are used. A list holds exactly the slots it recorded.
class SelectionList {
public:
    // Takes entries 1 to count of list (count 0 takes nothing, whatever the list). A negative
    // count, or one beyond the list's last slot, raises error 9 and keeps what was recorded.
    void Record(std::span<const int32_t> list, int32_t count);
    int32_t Count() const { return static_cast<int32_t>(slots_.size()) - 1; }
    // Slots 0 to Count().
    std::span<const int32_t> Slots() const { return slots_; }
    // Entries 1 to Count().
    std::span<const int32_t> Entries() const { return Slots().subspan(1); }

private:
    std::vector<int32_t> slots_ = std::vector<int32_t>(1, 0);
};
