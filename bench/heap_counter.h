// Counts the heap allocations of the benchmark binary (operator new is replaced in
// heap_counter.cpp).
#pragma once

#include <cstdint>

namespace rs::bench {

// Allocations made through operator new since the program started, on any thread.
std::uint64_t heapAllocations();

}  // namespace rs::bench
