#pragma once
#include <array>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/component.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene.hpp"

namespace Engine {

// The state of one running engine. Player owns exactly one; Player::Reset replaces it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  // Makes `scene` the active scene; the previous active scene's objects are destroyed at once.
  void ReplaceActiveScene(std::unique_ptr<Scene> scene);
  int NextSceneHandle() { return nextSceneHandle_++; }

  void Step(float dt);
  bool InFrame() const { return inFrame_; }
  FrameStage Stage() const { return stage_; }

  // Keeps the memory of everything retired while it is open until the outermost one closes (or,
  // inside a frame, until the frame ends). Engine code that runs user callbacks opens one, so
  // what it reads after the callback returns stays valid even when the callback destroyed it at
  // once, without a reference count taken and dropped per object or component.
  class KeepRetired {
   public:
    [[gnu::always_inline]] explicit KeepRetired(World& world) : world_(world) { ++world_.keepDepth_; }
    [[gnu::always_inline]] ~KeepRetired() {
      if (--world_.keepDepth_ == 0 && !world_.inFrame_ && !world_.retired_.empty()) world_.FreeRetired();
    }
    KeepRetired(const KeepRetired&) = delete;
    KeepRetired& operator=(const KeepRetired&) = delete;

   private:
    World& world_;
  };

  // Life-cycle plumbing used by SceneObject and Component; each keeps the component's memory
  // (through a KeepRetired) while its callback runs.
  void RunAwake(Component& c);
  void RunEnable(Component& c);
  void RunDisable(Component& c);
  void RunDestroyCallback(Component& c);
  void Unregister(Component& c);
  void ScheduleDestroy(Object& target, float delay);
  void DestroyNow(Object& target);
  // Takes the engine's last hold on a destroyed object. Inside a frame the memory is kept until
  // the frame ends, so a frame step, handler or callback that destroyed its own object (or had it
  // destroyed under it) at once still runs on valid memory; outside a frame it goes when the
  // outermost KeepRetired closes, or at once when none is open.
  void Retire(std::shared_ptr<Object> object);

  Player::HookId AddHook(FrameStage stage, std::function<void()> hook, int order);
  void RemoveHook(Player::HookId id);
  IEngineModule* FindModule(std::type_index type);
  IEngineModule* FindModuleAt(int slot) const {
    return static_cast<size_t>(slot) < moduleSlots_.size() ? moduleSlots_[static_cast<size_t>(slot)] : nullptr;
  }
  void AddModule(std::type_index type, int slot, std::unique_ptr<IEngineModule> module);

  struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double elapsed = 0.0;
    double unscaledElapsed = 0.0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedAccumulator = 0.0;
    bool inFixedStep = false;
  };
  TimeState time;

  struct AppState {
    DeviceFacts device;
    int targetFrameRate = -1;
    int sleepTimeout = -2;  // system setting
    bool paused = false;
    bool focused = true;
    bool quitRequested = false;
    std::vector<std::pair<ApplicationEvent, bool>> queued;
  };
  AppState app;

  // Tear-down in a fixed order: modules shut down, then every object is destroyed.
  void Shutdown();

 private:
  // Passes of the loops that run until callbacks stop adding work; beyond them the rest waits a
  // frame (with a warning), so a callback that always adds more cannot hang the frame.
  static constexpr int kMaxStartPasses = 64;
  static constexpr int kMaxDestroyPasses = 64;
  // A fixed-step loop that falls behind catches up at most this many steps per frame.
  static constexpr int kMaxFixedStepsPerFrame = 8;

  template <class F>
  void Guarded(Component& c, F&& call);
  void RunStarts();
  void RunComponentStep(StepKind kind);
  void AddToFrameLists(Component& c);
  void RemoveFromFrameLists(Component& c);
  // Most stages have no hooks in a given frame: the test is inline, so an empty stage costs no
  // call (the list's loop saves every register and sets up an exception frame).
  [[gnu::always_inline]] void RunHooks(FrameStage stage) {
    stage_ = stage;
    if (!hooks_[static_cast<size_t>(stage)].empty()) RunHookList(stage);
  }
  void RunHookList(FrameStage stage);
  void DeliverPlatformEvents();
  void ProcessDestroys();
  // Frees the retired objects one at a time: a destructor may retire more.
  void FreeRetired();

  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  int nextSceneHandle_ = 1;
  bool inFrame_ = false;
  bool shuttingDown_ = false;
  FrameStage stage_ = FrameStage::MainThreadQueue;

  struct FrameList {
    std::vector<Component*> items;
    bool dirty = false;
  };
  std::array<FrameList, kStepKinds> frameLists_;  // by StepKind
  std::vector<std::weak_ptr<Component>> pendingStart_;
  struct PendingDestroy {
    std::weak_ptr<Object> target;
    double due;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<std::shared_ptr<Object>> retired_;  // destroyed in this frame or scope, freed at its end
  int keepDepth_ = 0;                             // open KeepRetired scopes

  struct Hook {
    Player::HookId id;
    int order;
    std::function<void()> call;
  };
  void InsertHook(FrameStage stage, Hook hook);
  std::array<std::vector<Hook>, static_cast<size_t>(FrameStage::Count)> hooks_;
  std::vector<std::pair<FrameStage, Hook>> deferredHooks_;
  int runningStage_ = -1;
  Player::HookId nextHookId_ = 1;
  std::vector<std::pair<std::type_index, std::unique_ptr<IEngineModule>>> modules_;  // creation order
  std::vector<int> moduleSlotOf_;                                                    // beside modules_
  std::vector<IEngineModule*> moduleSlots_;                                          // by Detail::ModuleSlot
};

}  // namespace Engine
