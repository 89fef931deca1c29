/*
 * Guards the slots of an ad container against null and hands out two shared do-nothing objects.
 * Each setter runs its argument through one check and moves it into the slot only on success, so a
 * slot, filled from construction on, never becomes null. The shared objects are built on first
 * request and held by an engine module.
 */
#include "games/ads/null_adapters.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"

namespace Games::Ads {

namespace {

// Only looks at the pointer through a const reference; ownership stays with the setter, which
// moves it after a true result.
template <class T>
bool Accept(const std::shared_ptr<T>& adapter, const char* slot) {
  if (adapter) return true;
  Engine::Log::Error(std::string("Ad container: a null ") + slot + " adapter was refused; the slot keeps its adapter");
  return false;
}

// The per-engine singletons of this file.
struct NullAdModule final : Engine::IEngineModule {
  std::shared_ptr<NullCollapsible> collapsible;
  std::shared_ptr<DebugAdAdapter> debugAdapter;
  static NullAdModule& Get() { return Engine::Player::Module<NullAdModule>(); }
};

}  // namespace

std::shared_ptr<NullCollapsible> NullCollapsible::Instance() {
  auto& module = NullAdModule::Get();
  // Later calls in the same engine get this same object, and a caller's copy of the pointer can
  // keep it alive after the module lets go.
  if (!module.collapsible) module.collapsible = std::make_shared<NullCollapsible>();
  return module.collapsible;
}

void AdAdapterSlots::SetBanner(std::shared_ptr<IBannerAdapter> adapter) {
  if (Accept(adapter, "banner")) banner_ = std::move(adapter);
}
void AdAdapterSlots::SetInterstitial(std::shared_ptr<IInterstitialAdapter> adapter) {
  if (Accept(adapter, "interstitial")) interstitial_ = std::move(adapter);
}
void AdAdapterSlots::SetRewardVideo(std::shared_ptr<IRewardVideoAdapter> adapter) {
  if (Accept(adapter, "rewarded video")) rewardVideo_ = std::move(adapter);
}
void AdAdapterSlots::SetAppOpen(std::shared_ptr<IAppOpenAdapter> adapter) {
  if (Accept(adapter, "app-open")) appOpen_ = std::move(adapter);
}
void AdAdapterSlots::SetMrec(std::shared_ptr<IMrecAdapter> adapter) {
  if (Accept(adapter, "MREC")) mrec_ = std::move(adapter);
}

std::shared_ptr<DebugAdAdapter> DebugAdAdapter::Instance() {
  auto& module = NullAdModule::Get();
  if (!module.debugAdapter) module.debugAdapter = std::make_shared<DebugAdAdapter>();
  return module.debugAdapter;
}

// There is nothing to start, so the task is already complete and the slots are left as they are.
Engine::Task<> DebugAdAdapter::Initialize() { return Engine::Task<>::CompletedTask(); }

}  // namespace Games::Ads
