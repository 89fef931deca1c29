#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/tasks/frame_pool.hpp"

namespace {

using Engine::Detail::FrameArena;
using Engine::Detail::FramePool;

// Frames of one class are carved side by side, also with blocks of another class carved between
// them (a task's state after its frame), and a freed frame is the next one handed out; sizes
// round up to their class, and blocks never overlap.
TEST(FramePoolTest, SameClassFramesSitSideBySideAndAreReused) {
  FrameArena arena;
  FramePool pool(arena);
  auto* a = static_cast<char*>(pool.Allocate(100));  // class of 128 bytes
  auto* c = static_cast<char*>(pool.Allocate(40));   // class of 64 bytes
  auto* b = static_cast<char*>(pool.Allocate(120));
  EXPECT_EQ(b, a + 128);
  EXPECT_TRUE(c < a || c >= b + 128);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  std::memset(a, 1, 100);
  std::memset(b, 2, 120);
  std::memset(c, 3, 40);
  pool.Free(a, 100);
  EXPECT_EQ(pool.Allocate(128), a);  // same class
  EXPECT_NE(pool.Allocate(64), a);   // other class
  pool.Free(b, 120);
  pool.Free(c, 40);
  EXPECT_EQ(arena.SlabCount(), 2u);  // one per class
}

// Frames too large for a class use the heap; many small ones take new slabs as needed.
TEST(FramePoolTest, LargeFramesUseTheHeapAndSlabsGrow) {
  FrameArena arena;
  FramePool pool(arena);
  void* big = pool.Allocate(FrameArena::kMaxBlock + 1);
  std::memset(big, 0, FrameArena::kMaxBlock + 1);
  pool.Free(big, FrameArena::kMaxBlock + 1);
  EXPECT_EQ(arena.SlabCount(), 0u);

  std::vector<void*> blocks;
  const size_t perSlab = FrameArena::kSlab / FrameArena::kMaxBlock;
  for (size_t i = 0; i < perSlab + 1; ++i) blocks.push_back(pool.Allocate(FrameArena::kMaxBlock));
  EXPECT_EQ(arena.SlabCount(), 2u);
  for (void* p : blocks) pool.Free(p, FrameArena::kMaxBlock);
}

// A pool that goes away (its thread ended) hands its free blocks to the arena; the next pool
// reuses them before carving new ones. A block freed on another thread joins that thread's pool.
TEST(FramePoolTest, BlocksOutliveTheirThreadsPool) {
  FrameArena arena;
  void* fromThread = nullptr;
  void* keptByThread = nullptr;
  std::thread worker([&] {
    FramePool pool(arena);
    fromThread = pool.Allocate(64);
    keptByThread = pool.Allocate(64);
    pool.Free(keptByThread, 64);
  });
  worker.join();
  FramePool main(arena);
  EXPECT_EQ(main.Allocate(64), keptByThread);  // the worker's free block, reused here
  main.Free(fromThread, 64);                   // allocated there, freed here
  EXPECT_EQ(main.Allocate(64), fromThread);
  EXPECT_EQ(arena.SlabCount(), 1u);
}

}  // namespace
