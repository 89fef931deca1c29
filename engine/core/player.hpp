#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>

namespace Engine {

// The frame's stages, in the order Player::Step runs them. Subsystems hook into a stage; within a
// stage hooks run by ascending order value, then in registration order.
enum class FrameStage : int {
  MainThreadQueue = 0,  // work posted from other threads
  Input,                // touch and pointer events
  PlatformEvents,       // pause, focus, quit
  SceneLoaded,          // scene activation and the scene-loaded notification
  FixedUpdate,          // after the components' FixedUpdate of each fixed step (physics)
  Start,                // after the Start calls of new components
  EarlyUpdate,          // before component Update: task continuations waiting for the update phase
  Update,               // after component Update: component routines, global routines, tweens
  PreLateUpdate,        // before component LateUpdate: task continuations waiting for late update
  LateUpdate,           // after component LateUpdate
  EndOfFrame,           // end-of-frame waits
  Destroy,              // before deferred destroys take effect
  Count
};

// Orders of the engine's own hooks within a stage (Player::AddHook): lower runs first, equal
// orders in registration order.
namespace HookOrder {
inline constexpr int Default = 0;
// Update: component routines and the global scheduler, after the Default hooks (messages);
// EndOfFrame: routines waiting for the end of the frame, after the task waits of that stage.
inline constexpr int Routines = 100;
// Update: tweens, after the routines.
inline constexpr int Tweens = 200;
// PlatformEvents: finished asset loads are handed out after the other platform-event hooks.
inline constexpr int AssetPump = 100;
}  // namespace HookOrder

// Per-engine state of a subsystem (tasks, tweens, input...). Created on first use, destroyed when
// the engine resets, so every test starts from nothing.
class IEngineModule {
 public:
  virtual ~IEngineModule() = default;
  // Called on every module before any is destroyed at reset, in reverse creation order.
  virtual void Shutdown() {}
};

class World;

namespace Detail {
// The running engine, read on every hot path; owned by Player.
extern World* currentWorld;
// Each module type's index in the running engine's module table, handed out on first use, so a
// module look-up is an index rather than a walk that compares type names.
int NextModuleSlot();
template <class T>
int ModuleSlot() {
  static const int slot = NextModuleSlot();
  return slot;
}
}  // namespace Detail

// Runs the engine: one call of Step is one frame on the main thread.
class Player {
 public:
  static void Step(float dt);
  // Tears the engine down (destroys every object and module) and starts a fresh one.
  static void Reset();
  static World& CurrentWorld() { return Detail::currentWorld ? *Detail::currentWorld : CreateWorld(); }
  static bool IsInFrame();
  static FrameStage CurrentStage();

  using HookId = uint64_t;
  static HookId AddHook(FrameStage stage, std::function<void()> hook, int order = HookOrder::Default);
  static void RemoveHook(HookId id);

  template <class T>
  static T& Module() {
    IEngineModule* existing = FindModuleAt(Detail::ModuleSlot<T>());
    if (existing) return static_cast<T&>(*existing);
    auto created = std::make_unique<T>();
    T& ref = *created;
    AddModule(typeid(T), Detail::ModuleSlot<T>(), std::move(created));
    return ref;
  }
  template <class T>
  static T* TryModule() {
    return static_cast<T*>(FindModuleAt(Detail::ModuleSlot<T>()));
  }

 private:
  static World& CreateWorld();
  static IEngineModule* FindModuleAt(int slot);
  static void AddModule(std::type_index type, int slot, std::unique_ptr<IEngineModule> module);
};

}  // namespace Engine
