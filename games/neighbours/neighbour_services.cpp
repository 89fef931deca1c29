/*
 * Fills the service slots with null adapters at construction, so the getters have an object to
 * return from the start, and routes every setter through one check that keeps a slot from becoming
 * null.
 */
#include "games/neighbours/neighbour_services.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "games/ads/null_adapters.hpp"

namespace Games::Neighbours {

namespace {

// `name` serves only the error line. A caller that took the previous service from a getter keeps
// its own shared pointer to it after the swap.
template <class T>
void Install(std::shared_ptr<T>& slot, std::shared_ptr<T> service, const char* name) {
  if (!service) {
    Engine::Log::Error(std::string("Neighbour services: a null ") + name + " was refused; the current one stays");
    return;
  }
  slot = std::move(service);
}

}  // namespace

NeighbourServices::NeighbourServices() {
  // One object fills both publisher slots through its two interfaces; replacing one slot later
  // leaves the other on this default.
  auto publisher = std::make_shared<Tracking::NullPublisherSdk>();
  varnelMain_ = publisher;
  deviceInfoRepo_ = publisher;
  appOpenAdManager_ = std::make_shared<Ads::NullAppOpenAdManager>();
}

void NeighbourServices::SetVarnelMain(std::shared_ptr<Tracking::IVarnelMain> service) {
  Install(varnelMain_, std::move(service), "publisher SDK start-up");
}
void NeighbourServices::SetDeviceInfoRepo(std::shared_ptr<Tracking::IVDeviceInfoRepo> service) {
  Install(deviceInfoRepo_, std::move(service), "device information");
}
void NeighbourServices::SetAppOpenAdManager(std::shared_ptr<Ads::IAppOpenAdManager> service) {
  Install(appOpenAdManager_, std::move(service), "app-open ad manager");
}

}  // namespace Games::Neighbours
