#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

// Raw storage for SimpArray. A mesh of a million triangles fills hundreds of megabytes at once,
// and taking that in as fresh 4 KB pages, one fault each, costs more than building the mesh:
// larger blocks get pages of their own, taken in at once, and from 2 MB on large pages where
// the system offers them.
struct SimpBlock {
    static void* Allocate(size_t bytes);
    static void Release(void* block, size_t bytes) noexcept;
    // Whether a block of that size comes zero-filled (fresh pages), so needs no clearing.
    static bool ComesZeroed(size_t bytes);
};

// A growing array of plain values, one per field of the simplifier's mesh, so that a pass over
// one field reads only that field and a whole array is copied as bytes. Elements added by
// resize are zero.
template <typename T> class SimpArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SimpArray() = default;
    ~SimpArray() { Free(); }
    SimpArray(const SimpArray& other) { *this = other; }
    SimpArray(SimpArray&& other) noexcept { Take(other); }
    SimpArray& operator=(const SimpArray& other) {
        if (this == &other)
            return *this;
        if (capacity_ < other.size_) {
            Free();
            data_ = static_cast<T*>(SimpBlock::Allocate(other.size_ * sizeof(T)));
            capacity_ = other.size_;
        }
        if (other.size_ > 0)
            std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(T));
        size_ = other.size_;
        return *this;
    }
    SimpArray& operator=(SimpArray&& other) noexcept {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(size_t count) {
        if (count > capacity_)
            Reallocate(count);
    }
    void resize(size_t count) {
        bool zeroed = false;
        if (count > capacity_) {
            Reallocate(count > 2 * capacity_ ? count : 2 * capacity_);
            // Past the elements moved over, a block of fresh pages is zero already.
            zeroed = SimpBlock::ComesZeroed(capacity_ * sizeof(T));
        }
        if (count > size_ && !zeroed)
            std::memset(static_cast<void*>(data_ + size_), 0, (count - size_) * sizeof(T));
        size_ = count;
    }
    // Appends a zero element and gives it.
    T& emplace_back() {
        resize(size_ + 1);
        return data_[size_ - 1];
    }
    // Appends an element whose bytes are left as they are, for the caller to set; its index.
    size_t grow() {
        if (size_ == capacity_)
            Reallocate(capacity_ < 8 ? 8 : 2 * capacity_);
        return size_++;
    }
    void push_back(const T& value) {
        if (size_ == capacity_)
            Reallocate(capacity_ < 8 ? 8 : 2 * capacity_);
        data_[size_++] = value;
    }
    void clear() { size_ = 0; }
    void fill(const T& value) {
        for (size_t i = 0; i < size_; ++i)
            data_[i] = value;
    }
    // All bytes zero, as resize makes new elements.
    void zero() {
        if (size_ > 0)
            std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
    }

private:
    void Reallocate(size_t capacity) {
        T* grown = static_cast<T*>(SimpBlock::Allocate(capacity * sizeof(T)));
        if (size_ > 0)
            std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
        const size_t size = size_;
        Free();
        data_ = grown;
        capacity_ = capacity;
        size_ = size;
    }
    void Free() noexcept {
        if (data_)
            SimpBlock::Release(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    void Take(SimpArray& other) noexcept {
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
