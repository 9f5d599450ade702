#pragma once
// A growable array of plain values (trivially copyable) that grows through realloc: a large
// array moves by remapping its pages rather than by copying them into fresh ones, so filling a
// million slots writes each page of memory once. Entities, change ticks and the sparse sets of
// the pools live in these; spawning is bound by first touches of memory, not by work.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class T> class GrowArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowArray() = default;
    GrowArray(const GrowArray&) = delete;
    GrowArray& operator=(const GrowArray&) = delete;
    GrowArray(GrowArray&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)), cap_(std::exchange(o.cap_, 0)) {}
    GrowArray& operator=(GrowArray&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        return *this;
    }
    ~GrowArray() { std::free(data_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& back() { return data_[size_ - 1]; }

    void push_back(const T& v) {
        if (size_ == cap_) grow(size_ + 1);
        data_[size_++] = v;
    }
    // Grows with `fill`, or shrinks keeping the capacity.
    void resize(std::size_t n, const T& fill = T{}) {
        if (n > cap_) grow(n);
        for (std::size_t i = size_; i < n; ++i) data_[i] = fill;
        size_ = n;
    }
    // Drops the values from `n` on, keeping the capacity.
    void truncate(std::size_t n) { size_ = std::min(n, size_); }
    void clear() { size_ = 0; }

private:
    void grow(std::size_t at_least) {
        const std::size_t cap = std::max<std::size_t>({at_least, cap_ * 2, 16});
        void* p = std::realloc(static_cast<void*>(data_), cap * sizeof(T));
        if (!p) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        cap_ = cap;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0, cap_ = 0;
};

} // namespace engine
