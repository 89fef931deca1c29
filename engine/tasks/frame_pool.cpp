#include "engine/tasks/frame_pool.hpp"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEL_FRAME_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KEL_FRAME_POOL_BYPASS 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KEL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KEL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#endif
#endif
#ifndef KEL_POISON
#define KEL_POISON(p, n) ((void)(p), (void)(n))
#define KEL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine::Detail {

FrameArena::~FrameArena() {
  for (char* slab : slabs_) ::operator delete (slab, std::align_val_t{64});
}

char* FrameArena::NewSlab() {
  char* slab = static_cast<char*>(::operator new (kSlab, std::align_val_t{64}));
  std::lock_guard lock(mutex_);
  try {
    slabs_.push_back(slab);
  } catch (...) {
    ::operator delete (slab, std::align_val_t{64});
    throw;
  }
  return slab;
}

FrameArena::FreeBlock* FrameArena::TakeOrphans(std::size_t sizeClass) {
  std::lock_guard lock(mutex_);
  FreeBlock* first = orphans_[sizeClass];
  orphans_[sizeClass] = nullptr;
  return first;
}

void FrameArena::AddOrphans(std::size_t sizeClass, FreeBlock* first, FreeBlock* last) {
  std::lock_guard lock(mutex_);
  KEL_UNPOISON(last, sizeof(FreeBlock));
  last->next = orphans_[sizeClass];
  KEL_POISON(last, sizeof(FreeBlock));
  orphans_[sizeClass] = first;
}

std::size_t FrameArena::SlabCount() const {
  std::lock_guard lock(mutex_);
  return slabs_.size();
}

void* FramePool::Allocate(std::size_t size) {
  if (size == 0 || size > FrameArena::kMaxBlock) return ::operator new(size);
  const std::size_t c = FrameArena::ClassOf(size);
  FrameArena::FreeBlock* block = free_[c];
  if (!block) [[unlikely]]
    return Carve(c);
  KEL_UNPOISON(block, (c + 1) * FrameArena::kGranule);
  free_[c] = block->next;
  return block;
}

void FramePool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > FrameArena::kMaxBlock) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = FrameArena::ClassOf(size);
  auto* b = static_cast<FrameArena::FreeBlock*>(block);
  b->next = free_[c];
  free_[c] = b;
  KEL_POISON(block, (c + 1) * FrameArena::kGranule);
}

// An empty class list: first the blocks of pools that went away, else the next piece of the slab.
void* FramePool::Carve(std::size_t c) {
  if (FrameArena::FreeBlock* orphans = arena_->TakeOrphans(c)) {
    KEL_UNPOISON(orphans, (c + 1) * FrameArena::kGranule);
    free_[c] = orphans->next;
    return orphans;
  }
  const std::size_t bytes = (c + 1) * FrameArena::kGranule;
  Bump& bump = bump_[c];
  if (static_cast<std::size_t>(bump.end - bump.next) < bytes) {
    // The rest of the old slab (less than one block of this class) is left unused.
    bump.next = arena_->NewSlab();
    bump.end = bump.next + FrameArena::kSlab;
  }
  void* block = bump.next;
  bump.next += bytes;
  return block;
}

void FramePool::Release() noexcept {
  for (std::size_t c = 0; c < FrameArena::kClasses; ++c) {
    FrameArena::FreeBlock* first = free_[c];
    if (!first) continue;
    FrameArena::FreeBlock* last = first;
    for (;;) {
      KEL_UNPOISON(last, sizeof(FrameArena::FreeBlock));
      FrameArena::FreeBlock* next = last->next;
      KEL_POISON(last, sizeof(FrameArena::FreeBlock));
      if (!next) break;
      last = next;
    }
    try {
      arena_->AddOrphans(c, first, last);
    } catch (...) {
      // A lock that cannot be taken at thread exit: the blocks stay unused, nothing breaks.
    }
    free_[c] = nullptr;
  }
}

#ifndef KEL_FRAME_POOL_BYPASS
namespace {
// Never destroyed: frames may be freed during static destruction.
FrameArena& Arena() {
  static FrameArena* arena = new FrameArena;
  return *arena;
}

// The pools themselves are trivially destructible storage, so frames freed while the thread ends
// (after its cache was handed back) still find them; `Exit` hands the cache back and marks it
// closed. Two pools: frames, and the blocks tasks keep beside them.
enum PoolUse { kFrames = 0, kSide = 1, kUses = 2 };
struct ThreadCache {
  alignas(FramePool) unsigned char storage[kUses][sizeof(FramePool)];
  FramePool* pool[kUses] = {nullptr, nullptr};
  bool closed = false;
};
thread_local ThreadCache cache;

struct ThreadExit {
  ~ThreadExit() {
    for (FramePool* pool : cache.pool)
      if (pool) pool->Release();
    cache.closed = true;
  }
};

FramePool* Pool(PoolUse use) {
  if (cache.pool[use] && !cache.closed) [[likely]]
    return cache.pool[use];
  if (cache.closed) return nullptr;
  thread_local ThreadExit exit;  // registers the hand-back at thread end
  (void)exit;
  cache.pool[use] = new (cache.storage[use]) FramePool(Arena());
  return cache.pool[use];
}

void* Allocate(PoolUse use, std::size_t size) {
  if (FramePool* pool = Pool(use)) return pool->Allocate(size);
  return ::operator new(size);
}

void Free(PoolUse use, void* frame, std::size_t size) noexcept {
  if (FramePool* pool = Pool(use)) {
    pool->Free(frame, size);
    return;
  }
  // The thread is ending: pooled blocks go to the arena one by one, heap ones back to the heap.
  if (size == 0 || size > FrameArena::kMaxBlock) {
    ::operator delete(frame);
    return;
  }
  auto* block = static_cast<FrameArena::FreeBlock*>(frame);
  block->next = nullptr;
  try {
    Arena().AddOrphans(FrameArena::ClassOf(size), block, block);
  } catch (...) {
  }
}
}  // namespace

void* AllocateFrame(std::size_t size) { return Allocate(kFrames, size); }
void FreeFrame(void* frame, std::size_t size) noexcept { Free(kFrames, frame, size); }
void* AllocateSideBlock(std::size_t size) { return Allocate(kSide, size); }
void FreeSideBlock(void* block, std::size_t size) noexcept { Free(kSide, block, size); }
#else
// malloc rather than operator new: the sanitizers see these blocks all the same, and a counted
// allocator in tests sees only what a release build (where frames come from the pool) allocates.
void* AllocateFrame(std::size_t size) {
  if (void* frame = std::malloc(size ? size : 1)) return frame;
  throw std::bad_alloc();
}
void FreeFrame(void* frame, std::size_t) noexcept { std::free(frame); }
void* AllocateSideBlock(std::size_t size) { return AllocateFrame(size); }
void FreeSideBlock(void* block, std::size_t size) noexcept { FreeFrame(block, size); }
#endif

}  // namespace Engine::Detail
