// Replaces the global operator new and delete of the benchmark binary with ones that count
// every allocation and then use malloc. Every other form of new (arrays, nothrow) ends up in
// one of the two replaced here; aligned ones are replaced as well.
#include "alloc_count.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tav::bench {
namespace {

std::atomic<uint64_t> g_allocations{0};

void* counted_alloc(std::size_t size, std::size_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace tav::bench

void* operator new(std::size_t size) { return tav::bench::counted_alloc(size, 0); }
void* operator new[](std::size_t size) { return tav::bench::counted_alloc(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
    return tav::bench::counted_alloc(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return tav::bench::counted_alloc(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
