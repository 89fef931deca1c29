/*
 * Runs one engine instance frame by frame and carries components through awake, enable, start,
 * per-frame steps, disable and destroy. Step drives a frame in a fixed order: queued work and
 * platform events, fixed steps, starts, Update, LateUpdate, then scheduled destroys, with hooks
 * between them. An enabled component waits in pendingStart_ until RunStarts moves it into the
 * frame lists that RunComponentStep walks. User callbacks may add, disable or destroy objects at
 * any moment, so lists are nulled and compacted later, batches are moved out before they are
 * walked, and destroyed objects stay in retired_ until the frame or the outermost KeepRetired
 * ends.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"

namespace Engine {

// The persistent scene takes handle 0, outside the counter. The counter starts at 1, so the first
// active scene gets 1.
World::World() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", 0)) {
  // In the body: the handle counter is declared after the scenes, so it is not yet set above.
  active_ = std::make_unique<Scene>("Main", NextSceneHandle());
}

World::~World() { Shutdown(); }

void World::Shutdown() {
  // Makes a second call do nothing, since the destructor calls this again after an explicit
  // Shutdown.
  if (shuttingDown_) return;
  shuttingDown_ = true;
  // Newest first, so a module shuts down before the ones added ahead of it. An exception is logged
  // and the remaining modules still get their turn.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
    try {
      it->second->Shutdown();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  // Objects go while the modules are still in their tables, so an OnDestroy callback can still
  // look a module up.
  if (active_) active_->DestroyAllImmediate();
  if (persistent_) persistent_->DestroyAllImmediate();
  pendingDestroy_.clear();
  retired_.clear();
  pendingStart_.clear();
  for (auto& list : frameLists_) list.items.clear();
  while (!modules_.empty()) {
    // Out of the table before its destructor runs, as it is out of the list.
    std::unique_ptr<IEngineModule> last = std::move(modules_.back().second);
    moduleSlots_[static_cast<size_t>(moduleSlotOf_.back())] = nullptr;
    modules_.pop_back();
    moduleSlotOf_.pop_back();
    last.reset();
  }
  for (auto& list : hooks_) list.clear();
}

// The new scene is installed before the old objects are destroyed, so a callback that asks for
// ActiveScene() during the tear-down gets the new one. The old Scene itself is freed on return.
void World::ReplaceActiveScene(std::unique_ptr<Scene> scene) {
  auto old = std::move(active_);
  active_ = std::move(scene);
  if (old) old->DestroyAllImmediate();
}

// Turns a std::exception from user code into a log entry and returns normally, so the caller
// carries on. The handler reads the component's owner after the call, so the caller must be
// holding the component's memory.
template <class F>
void World::Guarded(Component& c, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(std::string(e.what()) + " (in component of '" + (c.owner_ ? c.owner_->Name() : std::string()) +
                   "')");
  }
}

// Each of these runs user code that may destroy the component at once; the open scope keeps
// what the engine reads afterwards valid (a destroyed component is retired, not freed).
void World::RunAwake(Component& c) {
  if (c.awoken_ || c.IsDestroyed()) return;
  const KeepRetired keep(*this);
  c.awoken_ = true;
  // Both calls share one guard: if OnAfterDeserialize throws, Awake is skipped, and awoken_ is
  // already set, so neither is tried again.
  Guarded(c, [&] {
    c.OnAfterDeserialize();
    c.Awake();
  });
}

void World::RunEnable(Component& c) {
  if (c.enabledCalled_ || c.IsDestroyed()) return;
  c.enabledCalled_ = true;
  if (c.hooks_ & Component::kHookEnable) {
    const KeepRetired keep(*this);
    Guarded(c, [&] { c.OnEnable(); });
    // OnEnable may have destroyed the component or switched it off again; going on would queue or
    // list a component that is no longer enabled.
    if (c.IsDestroyed() || !c.enabledCalled_) return;
  }
  if (!c.started_) {
    // Switching off does not take the component out of the queue, so this flag prevents a second
    // entry when it is toggled before its Start.
    if (!c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
    }
  } else if (!c.outOfFrameLists_) {
    AddToFrameLists(c);
  }
}

void World::RunDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  RemoveFromFrameLists(c);
  // With no routines and no OnDisable to run, no user code follows, so the retire scope is not
  // needed.
  if (!c.ownsRoutines_ && !(c.hooks_ & Component::kHookDisable)) return;
  const KeepRetired keep(*this);
  // A component's routines stop the moment it is switched off, not at the next update.
  if (c.ownsRoutines_) Routines::OnComponentDisabled(c);
  if (c.hooks_ & Component::kHookDisable) Guarded(c, [&] { c.OnDisable(); });
}

void World::RunDestroyCallback(Component& c) {
  const KeepRetired keep(*this);
  Guarded(c, [&] { c.OnDestroy(); });
}

// An entry in pendingStart_ may remain: it is a weak reference, and RunStarts skips it once the
// component is gone or destroyed.
void World::Unregister(Component& c) { RemoveFromFrameLists(c); }

void World::AddToFrameLists(Component& c) {
  // Asked once: a component switched on and off again (a pooled copy) skips the virtual call.
  if (!c.frameStepsAsked_) {
    c.frameStepsAsked_ = true;
    if (!c.WantsFrameSteps())
      for (bool& lacks : c.lacksStep_) lacks = true;
  }
  bool lacksAll = true;
  for (size_t k = 0; k < frameLists_.size(); ++k) {
    lacksAll = lacksAll && c.lacksStep_[k];
    // A slot of 0 or more means the component is already listed. This lets RunStarts add it again
    // after a Start that toggled it, without a double entry.
    if (c.frameSlots_[k] >= 0 || c.lacksStep_[k]) continue;
    c.frameSlots_[k] = static_cast<int>(frameLists_[k].items.size());
    frameLists_[k].items.push_back(&c);
  }
  // True when the component lacks every step; RunEnable then skips this function on later
  // switches.
  c.outOfFrameLists_ = lacksAll;
}

// Entries are nulled, not erased, because a step may be walking the list by index.
// RunComponentStep closes the gaps later. A component switched back on joins at the end, so it
// loses its earlier place in the order.
void World::RemoveFromFrameLists(Component& c) {
  for (size_t k = 0; k < frameLists_.size(); ++k) {
    int slot = c.frameSlots_[k];
    if (slot < 0) continue;
    auto& list = frameLists_[k];
    // The slot is checked against the list because Shutdown empties the lists without resetting
    // the components' slots.
    if (static_cast<size_t>(slot) < list.items.size() && list.items[static_cast<size_t>(slot)] == &c) {
      list.items[static_cast<size_t>(slot)] = nullptr;
      list.dirty = true;
    }
    c.frameSlots_[k] = -1;
  }
}

void World::ScheduleDestroy(Object& target, float delay) {
  if (target.IsDestroyed()) return;
  if (delay <= 0.0f) {
    if (target.destroyPending_) return;
    target.destroyPending_ = true;
    // Minus infinity is due at any clock value. destroyPending_ keeps repeated immediate requests
    // to one entry.
    pendingDestroy_.push_back({target.weak_from_this(), -std::numeric_limits<double>::infinity()});
  } else {
    // Measured on the scaled clock: a delay of 2 at elapsed 10 is due at 12, and a time scale of 0
    // holds it back. Several delayed requests may coexist; those left after the object is
    // destroyed are dropped.
    pendingDestroy_.push_back({target.weak_from_this(), time.elapsed + delay});
  }
}

void World::DestroyNow(Object& target) {
  if (target.IsDestroyed()) return;
  auto keepAlive = target.shared_from_this();
  target.destroyPending_ = true;
  target.OnDestroyRequested();
  if (!target.IsDestroyed() && !dynamic_cast<Transform*>(&target)) target.MarkDestroyed();
  // A Transform is not marked destroyed here, only by whatever OnDestroyRequested does. Clearing
  // the flag lets one that survives be scheduled again.
  if (dynamic_cast<Transform*>(&target)) target.destroyPending_ = false;
  if (target.IsDestroyed()) Retire(std::move(keepAlive));
}

void World::Retire(std::shared_ptr<Object> object) {
  // When neither a frame nor a scope is open, the reference is simply dropped on return, which may
  // free the object at once.
  if ((inFrame_ || keepDepth_ > 0) && object) retired_.push_back(std::move(object));
}

void World::FreeRetired() {
  for (size_t i = 0; i < retired_.size(); ++i) {
    // Moved into a local first, because the destructor may append to retired_ and reallocate it.
    // It may also open and close a KeepRetired, which runs this function again and clears the
    // list; rereading the size each round ends the outer loop then.
    const auto dying = std::move(retired_[i]);
  }
  retired_.clear();
}

Player::HookId World::AddHook(FrameStage stage, std::function<void()> hook, int order) {
  Player::HookId id = nextHookId_++;
  if (runningStage_ == static_cast<int>(stage)) {
    // Joining the stage that is running: takes effect from the next frame, keeps indices stable.
    deferredHooks_.push_back({stage, Hook{id, order, std::move(hook)}});
    return id;
  }
  InsertHook(stage, Hook{id, order, std::move(hook)});
  return id;
}

void World::InsertHook(FrameStage stage, Hook hook) {
  auto& list = hooks_[static_cast<size_t>(stage)];
  // upper_bound places a hook after those of equal order, so ties run in the order they were
  // added: with orders 0 and 10 present, another 0 goes between them.
  auto pos = std::upper_bound(list.begin(), list.end(), hook.order, [](int o, const Hook& h) { return o < h.order; });
  list.insert(pos, std::move(hook));
}

void World::RemoveHook(Player::HookId id) {
  std::erase_if(deferredHooks_, [id](const auto& d) { return d.second.id == id; });
  for (auto& list : hooks_) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; });
    if (it != list.end()) {
      it->id = 0;  // erased after its stage runs next, so a running hook may remove itself
      return;
    }
  }
}

void World::RunHookList(FrameStage stage) {
  auto& list = hooks_[static_cast<size_t>(stage)];
  runningStage_ = static_cast<int>(stage);
  for (size_t i = 0; i < list.size(); ++i) {
    // Ids are handed out from 1, so 0 can only mark a removed hook.
    if (list[i].id == 0) continue;
    try {
      list[i].call();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  runningStage_ = -1;
  std::erase_if(list, [](const Hook& h) { return h.id == 0; });
  if (!deferredHooks_.empty()) {
    auto deferred = std::move(deferredHooks_);
    deferredHooks_.clear();
    for (auto& [s, h] : deferred) InsertHook(s, std::move(h));
  }
}

IEngineModule* World::FindModule(std::type_index type) {
  for (auto& [t, m] : modules_)
    if (t == type) return m.get();
  return nullptr;
}

void World::AddModule(std::type_index type, int slot, std::unique_ptr<IEngineModule> module) {
  const auto at = static_cast<size_t>(slot);
  // Skipped slots are filled with null: slot 5 in a table of 2 grows it to 6 and leaves 2 to 4
  // null, which FindModuleAt returns as no module.
  if (at >= moduleSlots_.size()) moduleSlots_.resize(at + 1, nullptr);
  moduleSlots_[at] = module.get();
  modules_.emplace_back(type, std::move(module));
  moduleSlotOf_.push_back(slot);
}

void World::RunStarts() {
  // New components can appear during Start; they start in this same pass, before any Update.
  for (int pass = 0; pass < kMaxStartPasses && !pendingStart_.empty(); ++pass) {
    // Taken out whole, since a Start that enables new components appends to pendingStart_; those
    // form the next pass.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& weak : batch) {
      auto c = weak.lock();
      if (!c) continue;
      // Cleared before the checks, so a component found switched off here is queued again by its
      // next RunEnable.
      c->startQueued_ = false;
      if (c->IsDestroyed() || c->started_ || !c->enabledCalled_) continue;
      // Set before the call, so a Start that throws is not repeated and the component still joins
      // the frame lists.
      c->started_ = true;
      Guarded(*c, [&] { c->Start(); });
      if (!c->IsDestroyed() && c->enabledCalled_) AddToFrameLists(*c);
    }
  }
  if (!pendingStart_.empty())
    Log::Warning("Start: components kept adding components during Start for " + std::to_string(kMaxStartPasses) +
                 " passes; the rest start next frame.");
}

void World::RunComponentStep(StepKind step) {
  const size_t kind = Index(step);
  auto& list = frameLists_[kind];
  // Index loop over the size at entry: components that join during the step wait a frame.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    // Left by a component removed since the last compaction, perhaps earlier in this same step.
    if (!c) continue;
    try {
      switch (step) {
        case StepKind::Update:
          c->Update();
          break;
        case StepKind::LateUpdate:
          c->LateUpdate();
          break;
        case StepKind::FixedUpdate:
          c->FixedUpdate();
          break;
      }
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
    // lacksStep_ may have become set during the call, and the entry is then dropped for good. The
    // slot is compared again because the callback may have removed the component and relisted it
    // elsewhere.
    if (c->lacksStep_[kind] && list.items[i] == c) {
      list.items[i] = nullptr;
      c->frameSlots_[kind] = -1;
      list.dirty = true;
    }
  }
  if (!list.dirty) return;
  list.dirty = false;
  size_t out = 0;
  // Closes the gaps in order and renumbers the slots: A, null, B becomes A, B, and B's slot goes
  // from 2 to 1. It waits until the walk is over because the loop above relies on fixed indices.
  for (Component* c : list.items) {
    if (!c) continue;
    c->frameSlots_[kind] = static_cast<int>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
}

void World::DeliverPlatformEvents() {
  if (app.queued.empty()) return;
  // Events queued by a handler go into the emptied queue and wait for the next frame.
  auto events = std::move(app.queued);
  app.queued.clear();
  for (const auto& event : events) {
    const auto kind = event.first;
    const bool value = event.second;
    if (kind == ApplicationEvent::Pause) app.paused = value;
    if (kind == ApplicationEvent::Focus) app.focused = value;
    // Targets are gathered before any handler runs, as a handler may change the hierarchy being
    // visited. Weak references let those that die in between be skipped.
    std::vector<std::weak_ptr<Component>> targets;
    Scene::VisitAllRoots([&](SceneObject& root) {
      root.VisitDepthFirst(true, [&](const SceneObject& o) {
        for (auto& c : o.Components())
          if (c->awoken_ && !c->IsDestroyed()) targets.push_back(c);
        return true;
      });
      return true;
    });
    for (auto& weak : targets) {
      auto c = weak.lock();
      if (!c || c->IsDestroyed()) continue;
      Guarded(*c, [&] {
        switch (kind) {
          case ApplicationEvent::Pause:
            c->OnApplicationPause(value);
            break;
          case ApplicationEvent::Focus:
            c->OnApplicationFocus(value);
            break;
          case ApplicationEvent::Quit:
            c->OnApplicationQuit();
            break;
        }
      });
    }
    Application::NotifyEventListeners(kind, value);
  }
}

void World::ProcessDestroys() {
  if (pendingDestroy_.empty()) return;
  // Destroys requested by OnDestroy callbacks in this pass take effect in the same pass.
  for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
    std::vector<std::shared_ptr<Object>> due;
    // Due targets are only collected here. Destroying them inside the predicate would let
    // OnDestroy append to pendingDestroy_ while it is being compacted.
    std::erase_if(pendingDestroy_, [&](const PendingDestroy& p) {
      auto target = p.target.lock();
      if (!target || target->IsDestroyed()) return true;
      if (p.due > time.elapsed) return false;
      due.push_back(std::move(target));
      return true;
    });
    if (due.empty()) return;
    for (auto& target : due) DestroyNow(*target);
  }
  const bool moreDue = std::any_of(pendingDestroy_.begin(), pendingDestroy_.end(), [&](const PendingDestroy& p) {
    const auto target = p.target.lock();
    return target && !target->IsDestroyed() && p.due <= time.elapsed;
  });
  if (moreDue)
    Log::Warning("Destroy: OnDestroy callbacks kept destroying objects for " + std::to_string(kMaxDestroyPasses) +
                 " passes; the rest are destroyed next frame.");
}

void World::Step(float dt) {
  if (inFrame_) {
    Log::Error("Player::Step called from inside a frame; ignored.");
    return;
  }
  // A negative, infinite or NaN step becomes 0, so the frame still runs but the clocks stand
  // still.
  if (dt < 0.0f || !std::isfinite(dt)) dt = 0.0f;
  inFrame_ = true;
  // An exception that escapes the frame still ends it, or every later Step would be refused.
  struct FrameEnd {
    World& world;
    ~FrameEnd() {
      world.inFrame_ = false;
      world.time.inFixedStep = false;
      // Out of the frame first: whatever the destructors drop goes at once, not into this list.
      // A frame stepped from inside a callback leaves the list to the callback's scope.
      if (world.keepDepth_ == 0) world.FreeRetired();
    }
  } frameEnd{*this};
  time.frameCount++;
  time.unscaledDeltaTime = dt;
  // The cap applies before the scale: with the default maximum of 1/3, a dt of 0.5 at scale 2
  // gives about 0.667, while the unscaled delta stays 0.5.
  time.deltaTime = std::min(dt, time.maximumDeltaTime) * time.timeScale;
  time.unscaledElapsed += dt;
  time.elapsed += time.deltaTime;

  stage_ = FrameStage::MainThreadQueue;
  MainThreadQueue::Drain();
  RunHooks(FrameStage::MainThreadQueue);
  RunHooks(FrameStage::Input);
  stage_ = FrameStage::PlatformEvents;
  DeliverPlatformEvents();
  RunHooks(FrameStage::PlatformEvents);
  RunHooks(FrameStage::SceneLoaded);

  stage_ = FrameStage::FixedUpdate;
  time.fixedAccumulator += time.deltaTime;
  int steps = 0;
  // During fixed steps deltaTime reads as the fixed step, so the frame's own value is saved here
  // and put back after the loop.
  const float frameDelta = time.deltaTime;
  // A 0.05 frame at a fixed step of 0.02 runs two steps and carries 0.01 over. The small tolerance
  // keeps rounding from delaying a step that is just due.
  while (time.fixedDeltaTime > 0.0f && time.fixedAccumulator + 1e-9 >= time.fixedDeltaTime &&
         steps < kMaxFixedStepsPerFrame) {
    time.inFixedStep = true;
    time.deltaTime = time.fixedDeltaTime;
    RunComponentStep(StepKind::FixedUpdate);
    RunHooks(FrameStage::FixedUpdate);
    time.fixedAccumulator -= time.fixedDeltaTime;
    ++steps;
  }
  // Drops the backlog instead of carrying it on: a frame of 1/3 second asks for 16 steps of 0.02,
  // runs 8, and discards the remaining 0.173.
  if (steps == kMaxFixedStepsPerFrame) time.fixedAccumulator = 0.0;
  time.inFixedStep = false;
  time.deltaTime = frameDelta;

  stage_ = FrameStage::Start;
  // Comes after the fixed steps, so a component started here gets Update in this frame but its
  // first FixedUpdate in a later one.
  RunStarts();
  RunHooks(FrameStage::Start);
  RunHooks(FrameStage::EarlyUpdate);
  stage_ = FrameStage::Update;
  RunComponentStep(StepKind::Update);
  RunHooks(FrameStage::Update);
  RunHooks(FrameStage::PreLateUpdate);
  stage_ = FrameStage::LateUpdate;
  RunComponentStep(StepKind::LateUpdate);
  RunHooks(FrameStage::LateUpdate);
  RunHooks(FrameStage::EndOfFrame);
  RunHooks(FrameStage::Destroy);
  stage_ = FrameStage::Destroy;
  // Runs after the Destroy hooks, so those still see the objects scheduled for destruction during
  // the frame.
  ProcessDestroys();
}

}  // namespace Engine
