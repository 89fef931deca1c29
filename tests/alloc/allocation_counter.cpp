/*
 * Replaces the global operator new and delete with versions built on malloc and free. Each new
 * adds one to a thread-local counter, and an AllocationScope remembers the counter's value at
 * construction and reports the growth since. Frees do not lower the count.
 */
#include "tests/alloc/allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so a worker of the test harness cannot add to a main-thread frame's figure.
thread_local long t_allocations = 0;

void* Counted(std::size_t size) {
  ++t_allocations;
  // Zero becomes 1 because malloc(0) may return null, which would look like exhausted memory.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* CountedAligned(std::size_t size, std::align_val_t align) {
  ++t_allocations;
  const auto a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc may require: 20 bytes at alignment
  // 16 gives 35 / 16 * 16 = 32. Size 0 stays 0 and takes one alignment unit below.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace AllocTests {
AllocationScope::AllocationScope() : start_(t_allocations) {}
AllocationScope::~AllocationScope() = default;
long AllocationScope::Count() const { return t_allocations - start_; }
}  // namespace AllocTests

// Replacements of the global allocation functions (the sanitizers still see every block: they
// intercept malloc and free underneath).
void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
// Failure comes back as null instead of an exception, and the attempt still counts.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return CountedAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAligned(size, align); }
// Blocks from malloc and aligned_alloc are both released by free, so the delete forms share one
// body.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
