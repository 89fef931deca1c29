#pragma once
#include <memory>

#include "engine/core/player.hpp"
#include "games/ads/ad_adapters.hpp"
#include "games/tracking/tracking_contracts.hpp"

namespace Games::Neighbours {

// Where the game core finds the neighbours that the design reaches as class-wide state: the
// publisher SDK's start-up flag and device id, and the app-open ad manager. One per engine
// (Player::Reset gives fresh defaults). Each starts as the least default (no publisher SDK, no
// app-open ads); the ad and tracking layers, a host or a test install their own. Installing null
// is refused with an error line and keeps the current one. Main thread.
class NeighbourServices final : public Engine::IEngineModule {
 public:
  NeighbourServices();
  static NeighbourServices& Get() { return Engine::Player::Module<NeighbourServices>(); }

  std::shared_ptr<Tracking::IVarnelMain> VarnelMain() const { return varnelMain_; }
  std::shared_ptr<Tracking::IVDeviceInfoRepo> DeviceInfoRepo() const { return deviceInfoRepo_; }
  std::shared_ptr<Ads::IAppOpenAdManager> AppOpenAdManager() const { return appOpenAdManager_; }

  void SetVarnelMain(std::shared_ptr<Tracking::IVarnelMain> service);
  void SetDeviceInfoRepo(std::shared_ptr<Tracking::IVDeviceInfoRepo> service);
  void SetAppOpenAdManager(std::shared_ptr<Ads::IAppOpenAdManager> service);

 private:
  std::shared_ptr<Tracking::IVarnelMain> varnelMain_;
  std::shared_ptr<Tracking::IVDeviceInfoRepo> deviceInfoRepo_;
  std::shared_ptr<Ads::IAppOpenAdManager> appOpenAdManager_;
};

}  // namespace Games::Neighbours
