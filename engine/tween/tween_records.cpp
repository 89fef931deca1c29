#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <utility>

namespace Engine::TweenDetail {

void ActiveList::Push(uint32_t slot) {
  entries.push_back(ActiveEntry{slot});
  elapsed.push_back(0.0);
  moves.emplace_back();
}

void ActiveList::Move(size_t from, size_t to) {
  entries[to] = entries[from];
  elapsed[to] = elapsed[from];
  moves[to] = moves[from];
}

void ActiveList::Resize(size_t n) {
  entries.resize(n);
  elapsed.resize(n);
  moves.resize(n);
}

void ActiveList::Clear() {
  entries.clear();
  elapsed.clear();
  moves.clear();
}

void Extras::Clear() {
  onStart = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
  curve = nullptr;
  get1 = nullptr;
  get2 = nullptr;
  get3 = nullptr;
  get4 = nullptr;
  set1 = nullptr;
  set2 = nullptr;
  set3 = nullptr;
  set4 = nullptr;
  fastTarget = nullptr;
  seqFast = {};
  path.reset();
  items.clear();
  lastJoinStart = 0.0;
  seqLocal = -1.0;
  listeners.clear();
}

TweenModule::TweenModule() {
  Player::AddHook(
      FrameStage::Update, [this] { Update(); }, HookOrder::Tweens);
}

TweenModule::~TweenModule() { Shutdown(); }

void TweenModule::Shutdown() {
  if (shuttingDown_) return;
  shuttingDown_ = true;
  // No callbacks at tear-down; captured state is released outside the tables.
  auto pages = std::move(pages_);
  auto extras = std::move(extrasPool_);
  pages_.clear();
  extrasPool_.clear();
  active_.Clear();
  free_.clear();
  toRelease_.clear();
  for (auto& page : pages)
    for (auto& r : *page) r.alive = false;
}

Tween TweenModule::Handle(uint32_t slot) { return TweenAccess::Make(slot, At(slot).generation); }

Record* TweenModule::Find(uint32_t slot, uint32_t generation) {
  if (slot == 0 || slot >= nextFresh_ || shuttingDown_) return nullptr;
  Record& r = At(slot);
  if (!r.alive || r.generation != generation) return nullptr;
  Demote(r);
  // A nested tween may be the running child of a fast sequence, which must see what changes here.
  for (Record* p = &r; p->nested && p->parent;) {
    p = &At(p->parent);
    Demote(*p);
  }
  return &r;
}

const Record* TweenModule::Peek(uint32_t slot, uint32_t generation) {
  if (slot == 0 || slot >= nextFresh_ || shuttingDown_) return nullptr;
  Record& r = At(slot);
  if (!r.alive || r.generation != generation) return nullptr;
  Refresh(r);
  // A nested tween may be the running child of a fast sequence, which keeps its elapsed time.
  for (Record* p = &r; p->nested && p->parent;) {
    p = &At(p->parent);
    Refresh(*p);
  }
  return &r;
}

int TweenModule::TopLevelCount() {
  int count = 0;
  for (const ActiveEntry& a : active_.entries) {
    const Record& r = At(a.slot);
    if (r.alive && !r.nested) ++count;
  }
  return count;
}

Extras& TweenModule::ExtrasOf(Record& r) {
  if (!r.extras) {
    if (!extrasPool_.empty()) {
      r.extras = std::move(extrasPool_.back());
      extrasPool_.pop_back();
    } else {
      r.extras = std::make_unique<Extras>();
    }
  }
  return *r.extras;
}

uint32_t TweenModule::Create(Kind kind, float duration) {
  if (shuttingDown_) return 0;
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = nextFresh_++;
    if ((slot >> kPageBits) >= pages_.size()) pages_.push_back(std::make_unique<std::array<Record, 1u << kPageBits>>());
  }
  Record& r = At(slot);
  const uint32_t generation = r.generation;
  r = Record{};
  r.generation = generation;
  r.kind = kind;
  r.duration = std::max(0.0f, duration);
  r.alive = true;
  r.playing = true;
  r.axisMask = FullMask(kind);
  r.activeIndex = static_cast<uint32_t>(active_.Size());
  active_.Push(slot);
  return slot;
}

void TweenModule::Flush() {
  if (depth_ > 0 || flushing_ || shuttingDown_) return;
  flushing_ = true;
  if (activeDirty_) {
    activeDirty_ = false;
    // Kept in creation order: a later tween on the same property must keep writing last.
    size_t kept = 0;
    for (size_t k = 0; k < active_.Size(); ++k) {
      Record& r = At(active_.entries[k].slot);
      if (!r.alive || r.nested) continue;
      if (kept != k) active_.Move(k, kept);
      r.activeIndex = static_cast<uint32_t>(kept++);
    }
    active_.Resize(kept);
  }
  // Swapped, not moved: both lists keep their storage, so a warm kill queues without allocating.
  while (!toRelease_.empty()) {
    releasing_.swap(toRelease_);
    for (uint32_t slot : releasing_) Release(slot);
    releasing_.clear();
  }
  flushing_ = false;
}

void TweenModule::Release(uint32_t slot) {
  Record& r = At(slot);
  auto target = std::move(r.target);
  auto extras = std::move(r.extras);
  r.transform = nullptr;
  r.nested = false;
  r.fast = false;
  if (++r.generation == 0) r.generation = 1;
  free_.push_back(slot);
  if (extras) {
    extras->Clear();  // may run destructors of captured state, which may call back in
    extrasPool_.push_back(std::move(extras));
  }
}

}  // namespace Engine::TweenDetail
