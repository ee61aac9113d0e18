// Replaces the global operator new and delete with counting ones that allocate with malloc.
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace rs::bench {
namespace {

// Every replaced form of operator new adds one to a shared atomic count, then takes memory from
// malloc or aligned_alloc. heapAllocations reads that count, so a benchmark can compare readings
// taken before and after its work. The count is a function-local static, so it is ready even when
// another file's static initialisation allocates first. Each operator delete ends in std::free,
// which takes blocks from both sources.
std::atomic<std::uint64_t>& counter() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

void* allocate(std::size_t size) {
    counter().fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    counter().fetch_add(1, std::memory_order_relaxed);
    auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as C11 asks of aligned_alloc: 100 bytes at 64
    // become 163 / 64 * 64 = 128.
    std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t heapAllocations() {
    return counter().load(std::memory_order_relaxed);
}

}  // namespace rs::bench

void* operator new(std::size_t size) {
    return rs::bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return rs::bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return rs::bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return rs::bench::allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return rs::bench::allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
