#pragma once
// A growable array of plain values (trivially copyable). Small, it lives on the heap and grows by
// copying; once it passes a megabyte it moves, once, into a reserved stretch of address space
// and grows in place from there: its pages are touched once, when first written, never copied
// into fresh ones or remapped, and they come as huge pages where the system gives them (a fault
// per two megabytes, not per four kilobytes). Filling a million entities is bound by touching
// memory, so touching it once, in few faults, is what keeps spawning fast. Entities, change
// ticks, the pools' sparse sets and plain component values live in these.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// Address space for `bytes` (untouched pages cost nothing), or null. Linux mappings.
void* reserve_pages(std::size_t bytes);
void release_pages(void* at, std::size_t bytes);
inline constexpr std::size_t kReserveFrom = std::size_t{1} << 20;  // bytes: smaller arrays stay on the heap
inline constexpr std::size_t kReserveBytes = std::size_t{1} << 32; // of address space per large array
} // namespace detail

template <class T> class GrowArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowArray() = default;
    GrowArray(const GrowArray&) = delete;
    GrowArray& operator=(const GrowArray&) = delete;
    GrowArray(GrowArray&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)),
          size_(std::exchange(o.size_, 0)),
          cap_(std::exchange(o.cap_, 0)),
          reserved_(std::exchange(o.reserved_, 0)) {}
    GrowArray& operator=(GrowArray&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(reserved_, o.reserved_);
        return *this;
    }
    ~GrowArray() { release(); }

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
    const T& back() const { return data_[size_ - 1]; }

    void push_back(const T& v) {
        if (size_ == cap_) grow(size_ + 1);
        data_[size_++] = v;
    }
    void pop_back() { --size_; }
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
        const std::size_t want = std::max<std::size_t>({at_least, cap_ * 2, 16});
        if (reserved_ && want * sizeof(T) <= reserved_) { // in place: the pages come as they are written
            cap_ = reserved_ / sizeof(T);
            return;
        }
        const std::size_t bytes = want * sizeof(T);
        if (bytes >= detail::kReserveFrom) {
            const std::size_t span = std::max(detail::kReserveBytes, bytes * 2);
            if (void* p = detail::reserve_pages(span)) {
                if (size_) std::memcpy(p, static_cast<const void*>(data_), size_ * sizeof(T));
                release();
                data_ = static_cast<T*>(p);
                reserved_ = span;
                cap_ = span / sizeof(T);
                return;
            }
        }
        void* p = std::malloc(bytes);
        if (!p) throw std::bad_alloc();
        if (size_) std::memcpy(p, static_cast<const void*>(data_), size_ * sizeof(T));
        release();
        data_ = static_cast<T*>(p);
        cap_ = want;
    }
    void release() {
        if (reserved_) detail::release_pages(data_, reserved_);
        else std::free(data_);
        data_ = nullptr;
        reserved_ = 0;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0, cap_ = 0;
    std::size_t reserved_ = 0; // bytes of reserved address space, 0 on the heap
};

} // namespace engine
