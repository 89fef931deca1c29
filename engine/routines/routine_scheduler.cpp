/*
 * Drives coroutines frame by frame. Start takes over a routine's frame, files it in a table and
 * steps it at once; after that the Update and EndOfFrame hooks step the entries whose waits are
 * over. Ending goes in stages: an entry is marked dead, its frame is destroyed when no resume is
 * inside it, and Sweep drops the entry when no pass is walking the table. The stages are separate
 * because resumed code, wait predicates and destructors may call back into the scheduler. Callers
 * hold ids rather than pointers, so a late call on an ended routine finds nothing.
 */
#include "engine/routines/routine_scheduler.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace Engine {
namespace {

using Frame = Routine::Handle;

// Below this many seconds a scaled wait counts as over (float frame deltas never sum exactly).
constexpr double kWaitEpsilon = 1e-6;

// Immediate is the step made inside Start, where a frame runs only while it has no pending wait.
enum class Pass { Immediate, Update, EndOfFrame };

// Held by pointer in the table, so an Entry keeps its address when its own routine starts others
// and the table grows.
struct Entry {
  uint64_t id = 0;
  std::string tag;
  bool owned = false;  // started on a component: bound to its object's active state
  bool paused = false;
  // Set before the frame is destroyed; lookups treat the entry as gone from then on.
  bool dead = false;
  int running = 0;  // nesting depth of resumes in progress
  std::shared_ptr<Component> owner;
  // Outermost frame; nested ones hang off it through promise().child and are destroyed with it.
  Frame root;
};

bool OwnerGone(const std::shared_ptr<Component>& owner) { return owner && owner->IsDestroyed(); }

class RoutineModule final : public IEngineModule {
 public:
  RoutineModule() {
    Player::AddHook(
        FrameStage::Update, [this] { RunPass(Pass::Update); }, HookOrder::Routines);
    Player::AddHook(
        FrameStage::EndOfFrame, [this] { RunPass(Pass::EndOfFrame); }, HookOrder::Routines);
  }
  ~RoutineModule() override { Shutdown(); }

  void Shutdown() override {
    // From here on Start refuses, so destructors run below cannot add routines.
    shuttingDown_ = true;
    // Frames are destroyed outside the table: their locals' destructors may call back in.
    auto entries = std::move(entries_);
    entries_.clear();
    byId_.clear();
    for (auto& e : entries) DestroyFrame(*e);
  }

  RoutineHandle Start(Routine routine, std::shared_ptr<Component> owner, bool owned, std::string_view tag) {
    if (shuttingDown_ || !routine) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->tag = std::string(tag);
    entry->owned = owned;
    entry->owner = std::move(owner);
    entry->root = routine.Release();
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    byId_[e->id] = e;
    // Made before the first step, because the routine may end in that step and Sweep then frees
    // the entry.
    const RoutineHandle handle(e->id);
    Advance(*e, Pass::Immediate);
    Sweep();
    return handle;
  }

  Entry* Find(RoutineHandle h) {
    auto it = byId_.find(h.Id());
    if (it == byId_.end() || it->second->dead) return nullptr;
    return it->second;
  }

  // A routine may stop itself. Its frame is then still being resumed, so only the mark is set here
  // and Advance destroys the frame on its way out.
  void Kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    if (e.running == 0) DestroyFrame(e);
    Sweep();
  }

  template <class Pred>
  int KillWhere(Pred pred) {
    int count = 0;
    std::vector<Entry*> victims;
    for (auto& e : entries_)
      if (!e->dead && pred(*e)) victims.push_back(e.get());
    for (Entry* e : victims) {
      if (e->dead) continue;  // a frame destroyed before it may have killed it already
      ++count;
      e->dead = true;
      if (e->running == 0) DestroyFrame(*e);
    }
    Sweep();
    return count;
  }

  template <class F>
  int ForEachLive(F f) {
    int count = 0;
    for (auto& e : entries_)
      if (!e->dead && f(*e)) ++count;
    return count;
  }

 private:
  // Root and owner are moved out first: a call back from a destructor finds no frame left to
  // destroy, and the component outlives the frame whose locals may use it.
  static void DestroyFrame(Entry& e) {
    Frame frame = std::exchange(e.root, {});
    auto owner = std::move(e.owner);
    if (frame) frame.destroy();
  }

  // Destruction counts for any owner, inactivity only for owned entries.
  bool OwnerInactive(const Entry& e) const {
    if (!e.owner) return false;
    if (e.owner->IsDestroyed()) return true;
    if (!e.owned) return false;
    return !e.owner->GetSceneObject().ActiveInHierarchy();
  }

  // An owner anywhere in the frame chain is destroyed, or the routine's object is inactive.
  bool MustStop(const Entry& e) const {
    if (OwnerGone(e.owner)) return true;
    for (Frame f = e.root; f; f = f.promise().child)
      if (OwnerGone(f.promise().owner)) return true;
    return OwnerInactive(e);
  }

  // Changes the wait as well as testing it: a Seconds wait pays one frame's delta per call, so it
  // must be asked only once per update.
  static bool Ready(RoutineWait& w, Pass pass) {
    using K = RoutineWait::Kind;
    if (w.kind == K::None) return true;
    if (pass == Pass::Immediate) return false;
    if (w.kind == K::EndOfFrame) return pass == Pass::EndOfFrame && Time::FrameCount() >= w.frame;
    // A wait begun in frame 10 is first looked at in the update of frame 11.
    if (pass != Pass::Update || Time::FrameCount() <= w.frame) return false;
    switch (w.kind) {
      case K::NextFrame:
        return true;
      case K::Seconds:
        // A wait of 0.5 s at 0.2 s a frame leaves 0.3, 0.1 and then -0.1, so the routine goes on
        // in the third update.
        w.value -= static_cast<double>(Time::DeltaTime());
        return w.value <= kWaitEpsilon;
      case K::Realtime:
        return Time::RealtimeSinceStartup() + kWaitEpsilon >= w.value;
      case K::Until:
        // Calling an empty std::function throws, so a missing predicate counts as met.
        return !w.predicate || w.predicate();
      case K::While:
        return !w.predicate || !w.predicate();
      case K::Routine:
        return !RoutineScheduler::IsRunning(RoutineHandle(w.routine));
      default:
        return false;
    }
  }

  // Steps the entry's innermost frame as long as it is ready: a nested routine's first step and
  // its parent's continuation after it ends happen in the same call.
  void Advance(Entry& e, Pass pass) {
    // While this is above 0, Kill leaves the frame alone and RunPass skips the entry.
    ++e.running;
    try {
      while (!e.dead && e.root) {
        Frame parent{};
        Frame leaf = e.root;
        // Walks to the innermost child; parent stays empty when the root itself is the leaf.
        while (leaf.promise().child) {
          parent = leaf;
          leaf = leaf.promise().child;
        }
        if (MustStop(e)) {
          e.dead = true;
          break;
        }
        if (!Ready(leaf.promise().wait, pass)) break;
        // The wait's own predicate may have killed the routine or switched its object off.
        if (e.dead || MustStop(e)) {
          e.dead = true;
          break;
        }
        // Cleared before resuming, because the next co_yield writes its own wait into the same
        // promise.
        leaf.promise().wait = RoutineWait{};
        leaf.resume();
        if (leaf.promise().error) {
          Log::Exception(leaf.promise().error);
          e.dead = true;
          break;
        }
        if (e.dead || !leaf.done()) continue;  // waiting again (the loop checks readiness) or killed
        if (!parent) {
          e.dead = true;  // finished
          break;
        }
        // Unlinked before the destroy, since a parent's promise destroys any child it still holds.
        // With its wait cleared as well, the parent is ready and resumes in the next turn of the
        // loop.
        parent.promise().child = {};
        leaf.destroy();
        parent.promise().wait = RoutineWait{};
      }
    } catch (const std::exception& error) {
      // A wait predicate threw: the routine ends like one that threw itself.
      Log::Exception(error);
      e.dead = true;
    }
    --e.running;
    if (e.dead && e.running == 0) DestroyFrame(e);
  }

  void RunPass(Pass pass) {
    ++passDepth_;
    // Fixed up front: routines started during the pass are appended behind it and have already had
    // their first step.
    const size_t count = entries_.size();
    // Two walks over the table: component routines step first, then those started through Run.
    for (int owned = 1; owned >= 0; --owned) {
      for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->running > 0 || e->owned != (owned == 1)) continue;
        // Tested before the pause flag, so a paused routine still ends when its object goes
        // inactive.
        if (OwnerInactive(*e)) {
          e->dead = true;
          DestroyFrame(*e);
          continue;
        }
        // Skipping Advance freezes a Seconds wait, whereas a Realtime deadline keeps approaching
        // during the pause.
        if (e->paused) continue;
        Advance(*e, pass);
      }
    }
    --passDepth_;
    Sweep();
  }

  // Drops finished entries from the table once no pass walks it.
  void Sweep() {
    // A pass walks by index and holds Entry pointers, so erasing has to wait until it ends. The
    // flag stops re-entry from destructors run below; entries that die meanwhile are left for a
    // later sweep.
    if (passDepth_ > 0 || sweeping_) return;
    sweeping_ = true;
    std::vector<std::unique_ptr<Entry>> gone;
    for (auto& e : entries_)
      if (e->dead && e->running == 0) gone.push_back(std::move(e));
    // The emptied slots are erased before any frame is destroyed, so code called from destructors
    // never meets a null entry.
    if (!gone.empty()) {
      std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e; });
      for (auto& e : gone) {
        byId_.erase(e->id);
        DestroyFrame(*e);
      }
    }
    sweeping_ = false;
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  // Non-owning view of entries_, so an id has to leave it before its entry is freed.
  std::unordered_map<uint64_t, Entry*> byId_;
  // Starts at 1 because id 0 belongs to the empty handle.
  uint64_t nextId_ = 1;
  int passDepth_ = 0;
  bool sweeping_ = false;
  bool shuttingDown_ = false;
};

RoutineModule& Module() { return Player::Module<RoutineModule>(); }
RoutineModule* TryModule() { return Player::TryModule<RoutineModule>(); }

}  // namespace

namespace Routines {

// Each refusal returns an empty handle, and the routine, taken by value, is destroyed without
// having run.
RoutineHandle Start(Component& owner, Routine routine) {
  if (!routine) return {};
  if (owner.IsDestroyed()) {
    Log::Error("Routine couldn't be started because its component has been destroyed.");
    return {};
  }
  auto self = std::static_pointer_cast<Component>(owner.weak_from_this().lock());
  auto object = owner.SceneObjectRef();
  if (!self || !object) {
    Log::Error("Routine couldn't be started because its component is not on a scene object.");
    return {};
  }
  if (!object->ActiveInHierarchy()) {
    Log::Error("Routine couldn't be started because the object '" + object->Name() + "' is inactive.");
    return {};
  }
  owner.MarkRoutineOwner();
  return Module().Start(std::move(routine), std::move(self), true, {});
}

void Stop(RoutineHandle handle) { RoutineScheduler::Kill(handle); }

void StopAll(Component& owner) {
  if (auto* m = TryModule()) m->KillWhere([&](const Entry& e) { return e.owned && e.owner.get() == &owner; });
}

// Stops routines only if the object itself is inactive; a component disabled on an active object
// keeps them.
void OnComponentDisabled(Component& owner) {
  auto* m = TryModule();
  if (!m || owner.IsDestroyed() || !owner.SceneObjectRef()) return;
  if (!owner.GetSceneObject().ActiveInHierarchy()) StopAll(owner);
}

}  // namespace Routines

RoutineHandle RoutineScheduler::Run(Routine routine, std::string_view tag) {
  return Module().Start(std::move(routine), nullptr, false, tag);
}

bool RoutineScheduler::Pause(RoutineHandle handle) {
  auto* m = TryModule();
  Entry* e = m ? m->Find(handle) : nullptr;
  if (!e) return false;
  e->paused = true;
  return true;
}

// Tag calls pass over component routines. The count covers every match, including those already
// paused.
int RoutineScheduler::Pause(std::string_view tag) {
  auto* m = TryModule();
  if (!m) return 0;
  return m->ForEachLive([&](Entry& e) {
    if (e.owned || e.tag != tag) return false;
    e.paused = true;
    return true;
  });
}

bool RoutineScheduler::Resume(RoutineHandle handle) {
  auto* m = TryModule();
  Entry* e = m ? m->Find(handle) : nullptr;
  if (!e) return false;
  e->paused = false;
  return true;
}

int RoutineScheduler::Resume(std::string_view tag) {
  auto* m = TryModule();
  if (!m) return 0;
  return m->ForEachLive([&](Entry& e) {
    if (e.owned || e.tag != tag) return false;
    e.paused = false;
    return true;
  });
}

bool RoutineScheduler::Kill(RoutineHandle handle) {
  auto* m = TryModule();
  Entry* e = m ? m->Find(handle) : nullptr;
  if (!e) return false;
  m->Kill(*e);
  return true;
}

int RoutineScheduler::Kill(std::string_view tag) {
  auto* m = TryModule();
  if (!m) return 0;
  return m->KillWhere([&](const Entry& e) { return !e.owned && e.tag == tag; });
}

int RoutineScheduler::KillAll() {
  auto* m = TryModule();
  if (!m) return 0;
  return m->KillWhere([](const Entry& e) { return !e.owned; });
}

// True for a paused routine too, so a routine waiting on its handle keeps waiting until it has
// been resumed and has ended.
bool RoutineScheduler::IsRunning(RoutineHandle handle) {
  auto* m = TryModule();
  return m && m->Find(handle) != nullptr;
}

bool RoutineScheduler::IsPaused(RoutineHandle handle) {
  auto* m = TryModule();
  Entry* e = m ? m->Find(handle) : nullptr;
  return e && e->paused;
}

int RoutineScheduler::Count() {
  auto* m = TryModule();
  if (!m) return 0;
  // Paused routines count; component routines do not.
  return m->ForEachLive([](Entry& e) { return !e.owned; });
}

}  // namespace Engine
