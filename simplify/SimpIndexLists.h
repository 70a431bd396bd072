#pragma once

#include "simplify/SimpArray.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

// The many short lists of 32-bit element indices that the simplifier's mesh keeps (the
// triangles and edges at each point, the triangles on each edge), all in two flat arrays: each
// list has a slot holding up to Inline entries, and a list that outgrows its slot moves to a
// shared pool, to a block twice its size each time it fills up (the block it leaves stays unused
// until the lists are emptied). No list allocates on its own, and all of them are copied as
// bytes. Entries are read 0-based.
template <int32_t Inline> class SimpIndexLists {
public:
    int32_t Size() const { return static_cast<int32_t>(slots_.size()); }
    // Lists 0 to count - 1; new ones are empty.
    void Resize(int32_t count) { slots_.resize(static_cast<size_t>(count)); }
    void Reserve(int32_t count) { slots_.reserve(static_cast<size_t>(count)); }
    // One more list, empty (its slot's unused entries are never read, so left as they are).
    void AddList() {
        Slot& slot = slots_[slots_.grow()];
        slot.count = 0;
        slot.spill = 0;
    }
    // Every list dropped.
    void Clear() {
        slots_.clear();
        pool_.clear();
    }

    int32_t Count(int32_t list) const { return slots_[static_cast<size_t>(list)].count; }
    const int32_t* Data(int32_t list) const {
        const Slot& slot = slots_[static_cast<size_t>(list)];
        return slot.spill == 0 ? slot.entries : pool_.data() + slot.spill;
    }
    int32_t* Data(int32_t list) {
        Slot& slot = slots_[static_cast<size_t>(list)];
        return slot.spill == 0 ? slot.entries : pool_.data() + slot.spill;
    }
    bool Contains(int32_t list, int32_t value) const {
        const int32_t* data = Data(list);
        return std::find(data, data + Count(list), value) != data + Count(list);
    }
    void Append(int32_t list, int32_t value) {
        Slot& slot = slots_[static_cast<size_t>(list)];
        const int32_t capacity = slot.spill == 0 ? Inline : pool_[static_cast<size_t>(slot.spill - 1)];
        if (slot.count == capacity)
            Spill(slot, 2 * capacity);
        Data(list)[slot.count++] = value;
    }
    // Keeps the first count entries.
    void Truncate(int32_t list, int32_t count) { slots_[static_cast<size_t>(list)].count = count; }
    // Keeps the entries for which Keep answers true, in their order.
    template <typename Pred> void KeepIf(int32_t list, Pred Keep) {
        int32_t* data = Data(list);
        const int32_t count = Count(list);
        int32_t kept = 0;
        for (int32_t k = 0; k < count; ++k)
            if (Keep(data[k]))
                data[kept++] = data[k];
        Truncate(list, kept);
    }

private:
    // A list's entries: in the slot while spill is 0, else in the pool from spill on, whose
    // entry spill - 1 holds the block's capacity.
    struct Slot {
        int32_t count;
        int32_t spill;
        int32_t entries[Inline];
    };
    void Spill(Slot& slot, int32_t capacity) {
        const size_t at = pool_.size() + 1;
        pool_.resize(at + static_cast<size_t>(capacity));
        pool_[at - 1] = capacity;
        const int32_t* from = slot.spill == 0 ? slot.entries : pool_.data() + slot.spill;
        std::copy(from, from + slot.count, pool_.data() + at);
        slot.spill = static_cast<int32_t>(at);
    }

    SimpArray<Slot> slots_;
    SimpArray<int32_t> pool_;
};

// One list of a SimpIndexLists, as a record shows it: read-only when Const.
template <int32_t Inline, bool Const> class SimpListRef {
    using Lists = std::conditional_t<Const, const SimpIndexLists<Inline>, SimpIndexLists<Inline>>;

public:
    SimpListRef(Lists& lists, int32_t list) : lists_(&lists), list_(list) {}
    operator SimpListRef<Inline, true>() const { return {*lists_, list_}; }

    int32_t Count() const { return lists_->Count(list_); }
    int32_t At(int32_t k) const { return lists_->Data(list_)[k]; }
    // Pointers into the list: an append to any list of the same set may move them.
    const int32_t* begin() const { return lists_->Data(list_); }
    const int32_t* end() const { return lists_->Data(list_) + Count(); }
    bool Contains(int32_t value) const { return lists_->Contains(list_, value); }

    void Set(int32_t k, int32_t value) const requires(!Const) { lists_->Data(list_)[k] = value; }
    void Append(int32_t value) const requires(!Const) { lists_->Append(list_, value); }
    void Clear() const requires(!Const) { lists_->Truncate(list_, 0); }

    template <bool OtherConst> bool operator==(const SimpListRef<Inline, OtherConst>& other) const {
        return Count() == other.Count() && std::equal(begin(), end(), other.begin());
    }

private:
    Lists* lists_;
    int32_t list_;
};
