/*
 * Replaces the global new and delete operators with malloc and free, adding one to a shared
 * counter for each allocation request. A benchmark reads the counter before and after its loop and
 * takes the difference.
 */
#pragma once
// Counts heap allocations of the whole program. Include in exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace BenchSupport {
inline std::atomic<long> allocationCount{0};
inline long Allocations() { return allocationCount.load(std::memory_order_relaxed); }
}  // namespace BenchSupport

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  BenchSupport::allocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  BenchSupport::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
