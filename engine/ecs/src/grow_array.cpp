// Reserved address space for large arrays.
#include <engine/ecs/grow_array.hpp>

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace engine::detail {

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
} // namespace

void* reserve_pages(std::size_t bytes) {
    // No swap is set aside for the reservation: only the pages written are backed. The stretch
    // starts on a huge-page boundary and asks for huge pages: a fault then brings two megabytes
    // rather than four kilobytes, and filling a large array faults a few dozen times, not
    // thousands (faults are dear, dearer still under a hypervisor).
    const std::size_t span = bytes + kPage;
    void* p =
        ::mmap(nullptr, span + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto raw = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t base = (raw + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (base > raw) ::munmap(p, base - raw);
    if (const std::size_t tail = raw + span + kHugePage - (base + span))
        ::munmap(reinterpret_cast<void*>(base + span), tail);
    ::madvise(reinterpret_cast<void*>(base), span, MADV_HUGEPAGE); // advice: without it, small pages
    // Arrays that start at the same offset within a page make a loop that reads one and writes
    // another stall on false dependencies between their addresses; each starts a different number
    // of cache lines in.
    static std::atomic<std::uint32_t> next{0};
    const std::size_t stagger = (next.fetch_add(1, std::memory_order_relaxed) % 63 + 1) * 64;
    return reinterpret_cast<char*>(base) + stagger;
}

void release_pages(void* at, std::size_t bytes) {
    const auto base = reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t{kPage - 1};
    ::munmap(reinterpret_cast<void*>(base), bytes + kPage);
}

} // namespace engine::detail
