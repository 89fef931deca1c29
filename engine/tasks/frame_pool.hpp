#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

namespace Engine::Detail {

// Memory for task coroutine frames. Frames of one size class come from slabs of their own, one
// after the other, so thousands of waiting tasks that a frame loop resumes in turn sit side by
// side in memory instead of between every other allocation of the program; a freed frame is
// reused by the next frame of its class. Blocks are 32-byte multiples up to kMaxBlock; larger
// frames go to the global heap.
//
// FramePool is one thread's cache (no locking); FrameArena hands out slabs and takes the free
// blocks of pools that go away. A block may be freed on another thread than the one that
// allocated it: it simply joins that thread's cache. Slabs are never returned to the system (the
// peak of live frames is what a game keeps); a pool holds at most one slab per class in use that
// is not yet full.
class FrameArena {
 public:
  static constexpr std::size_t kGranule = 32;
  static constexpr std::size_t kMaxBlock = 512;
  static constexpr std::size_t kClasses = kMaxBlock / kGranule;
  static constexpr std::size_t kSlab = 64 * 1024;

  struct FreeBlock {
    FreeBlock* next;
  };
  // The class of a block of `size` bytes (1..kMaxBlock).
  static std::size_t ClassOf(std::size_t size) { return (size - 1) / kGranule; }

  FrameArena() = default;
  FrameArena(const FrameArena&) = delete;
  FrameArena& operator=(const FrameArena&) = delete;
  ~FrameArena();

  char* NewSlab();
  // The free blocks left by pools that went away, for one class (taken whole).
  FreeBlock* TakeOrphans(std::size_t sizeClass);
  void AddOrphans(std::size_t sizeClass, FreeBlock* first, FreeBlock* last);
  std::size_t SlabCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<char*> slabs_;
  FreeBlock* orphans_[kClasses] = {};
};

class FramePool {
 public:
  explicit FramePool(FrameArena& arena) : arena_(&arena) {}
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  // Hands the free blocks to the arena.
  ~FramePool() { Release(); }

  void* Allocate(std::size_t size);
  void Free(void* block, std::size_t size) noexcept;
  void Release() noexcept;

 private:
  void* Carve(std::size_t sizeClass);

  FrameArena* arena_;
  FrameArena::FreeBlock* free_[FrameArena::kClasses] = {};
  // Each class carves from a slab of its own, so the frames a loop resumes in turn are not
  // interleaved with the blocks of other classes (their task states, for one) allocated between
  // them: a frame loop then streams through its frames' lines and nothing else.
  struct Bump {
    char* next = nullptr;
    char* end = nullptr;
  };
  Bump bump_[FrameArena::kClasses];
};

// The frame allocation of every task: the calling thread's pool, or the plain heap in sanitizer
// builds (so they see every frame's lifetime exactly).
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
// The same for what a task keeps beside its frame (its state, a token wait's slot), from a pool of
// their own: a loop's frames, resumed one after the other, then sit side by side with nothing of
// another kind between them, whichever size classes they share.
void* AllocateSideBlock(std::size_t size);
void FreeSideBlock(void* block, std::size_t size) noexcept;

}  // namespace Engine::Detail
