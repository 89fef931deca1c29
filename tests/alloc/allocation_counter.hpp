#pragma once
// Counts heap allocations made on the calling thread between Start and Stop. The counting
// operator new lives in allocation_counter.cpp, so only this test binary replaces the allocator.
#include <cstddef>

namespace AllocTests {

class AllocationScope {
 public:
  AllocationScope();
  ~AllocationScope();
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;
  // Allocations made on this thread since the scope began.
  long Count() const;

 private:
  long start_;
};

}  // namespace AllocTests
