#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

// A growing list of 32-bit element indices, as every record of the simplifier's mesh holds them
// (the triangles and edges at a point, the triangles on an edge). The first InlineCount entries
// live inside the list itself, so the typical short list costs no allocation; longer lists move
// to the heap. Entries are read 0-based: At(0) is the list's first entry.
template <int32_t InlineCount> class SimpIndexList {
public:
    SimpIndexList() = default;
    SimpIndexList(const SimpIndexList& other) { Assign(other); }
    SimpIndexList(SimpIndexList&& other) noexcept { Steal(other); }
    SimpIndexList& operator=(const SimpIndexList& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    SimpIndexList& operator=(SimpIndexList&& other) noexcept {
        if (this != &other) {
            heap_.reset();
            Steal(other);
        }
        return *this;
    }

    int32_t Count() const { return count_; }
    int32_t At(int32_t k) const { return Data()[k]; }
    void Set(int32_t k, int32_t value) { Data()[k] = value; }
    const int32_t* begin() const { return Data(); }
    const int32_t* end() const { return Data() + count_; }

    void Append(int32_t value) {
        if (count_ == capacity_)
            Grow();
        Data()[count_++] = value;
    }
    bool Contains(int32_t value) const { return std::find(begin(), end(), value) != end(); }
    void Clear() { count_ = 0; }
    // Keeps the entries for which Keep answers true, in their order.
    template <typename Pred> void KeepIf(Pred Keep) {
        int32_t* data = Data();
        int32_t kept = 0;
        for (int32_t k = 0; k < count_; ++k)
            if (Keep(data[k]))
                data[kept++] = data[k];
        count_ = kept;
    }

    friend bool operator==(const SimpIndexList& a, const SimpIndexList& b) {
        return a.count_ == b.count_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    int32_t* Data() { return heap_ ? heap_.get() : inline_; }
    const int32_t* Data() const { return heap_ ? heap_.get() : inline_; }

    void Grow() {
        const int32_t capacity = capacity_ * 2;
        auto grown = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(capacity));
        std::memcpy(grown.get(), Data(), sizeof(int32_t) * static_cast<size_t>(count_));
        heap_ = std::move(grown);
        capacity_ = capacity;
    }
    void Assign(const SimpIndexList& other) {
        if (other.count_ > capacity_) {
            heap_ = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(other.count_));
            capacity_ = other.count_;
        }
        count_ = other.count_;
        std::memcpy(Data(), other.Data(), sizeof(int32_t) * static_cast<size_t>(count_));
    }
    void Steal(SimpIndexList& other) {
        count_ = other.count_;
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
        } else {
            capacity_ = InlineCount;
            std::memcpy(inline_, other.inline_, sizeof(int32_t) * static_cast<size_t>(count_));
        }
        other.count_ = 0;
        other.capacity_ = InlineCount;
    }

    int32_t count_ = 0;
    int32_t capacity_ = InlineCount;
    int32_t inline_[InlineCount] = {};
    std::unique_ptr<int32_t[]> heap_;
};
