/*
 * Owns the single World and forwards the Player calls to it. The world is built on the first call
 * that needs it, and Detail::currentWorld mirrors the owning pointer for quick reads, so the two
 * must change together. Reset swaps in a new world, after which references to the old one dangle.
 */
#include "engine/core/player.hpp"

#include <atomic>

#include <memory>

#include "engine/core/main_thread.hpp"
#include "engine/core/world.hpp"

namespace Engine {
namespace {

std::unique_ptr<World>& CurrentWorldStorage() {
  static std::unique_ptr<World> world;
  return world;
}

}  // namespace

namespace Detail {
World* currentWorld = nullptr;
}

World& Player::CreateWorld() {
  auto& world = CurrentWorldStorage();
  if (!world) world = std::make_unique<World>();
  Detail::currentWorld = world.get();
  return *world;
}

void Player::Step(float dt) { CurrentWorld().Step(dt); }

// Shutdown runs while currentWorld is still set, so teardown code can reach the world. The queue
// is cleared afterwards, which also drops work posted during teardown.
void Player::Reset() {
  auto& world = CurrentWorldStorage();
  if (world) {
    world->Shutdown();
    Detail::currentWorld = nullptr;
    world.reset();
  }
  MainThreadQueue::Clear();
  world = std::make_unique<World>();
  Detail::currentWorld = world.get();
}

bool Player::IsInFrame() { return CurrentWorld().InFrame(); }
FrameStage Player::CurrentStage() { return CurrentWorld().Stage(); }
Player::HookId Player::AddHook(FrameStage stage, std::function<void()> hook, int order) {
  return CurrentWorld().AddHook(stage, std::move(hook), order);
}
void Player::RemoveHook(HookId id) { CurrentWorld().RemoveHook(id); }
IEngineModule* Player::FindModuleAt(int slot) { return CurrentWorld().FindModuleAt(slot); }
void Player::AddModule(std::type_index type, int slot, std::unique_ptr<IEngineModule> module) {
  CurrentWorld().AddModule(type, slot, std::move(module));
}

namespace Detail {
// Atomic, so types first used on different threads get different slots; slots outlive Reset.
int NextModuleSlot() {
  static std::atomic<int> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace Detail

}  // namespace Engine
