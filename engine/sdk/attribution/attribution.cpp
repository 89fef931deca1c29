/*
 * Stands in for an attribution SDK by journaling each interface call and keeping the values tests
 * read back. InitSdk stores the listener, StartSdk draws the scripted outcome, and the callbacks
 * all pass through DeliverToListener. The listener is looked up when a delivery runs, not when it
 * is made, so InitSdk has to come before that moment rather than before StartSdk. mutex_ guards
 * the stored state and is taken after the journal entry is made.
 */
#include "engine/sdk/attribution/attribution.hpp"

#include <charconv>

namespace Engine::Sdk {

const char* ToString(MediationNetwork network) {
  switch (network) {
    case MediationNetwork::Custom:
      return "Custom";
    case MediationNetwork::GoogleAdMob:
      return "GoogleAdMob";
    case MediationNetwork::AppLovinMax:
      return "AppLovinMax";
    case MediationNetwork::IronSource:
      return "IronSource";
  }
  // Reached only by a value outside the enumerators, such as a cast integer; the switch has no
  // default label.
  return "Custom";
}

void FakeAttribution::SetIsDebug(bool debug) { Record("SetIsDebug", {debug ? "true" : "false"}); }

void FakeAttribution::EnableTcfDataCollection(bool enable) {
  Record("EnableTcfDataCollection", {enable ? "true" : "false"});
}

void FakeAttribution::InitSdk(std::string_view devKey, std::string_view appId,
                              std::weak_ptr<IConversionDataListener> listener) {
  Record("InitSdk", {std::string(devKey), std::string(appId)});
  std::lock_guard lock(mutex_);
  // Replaces any earlier listener, also for deliveries already queued, since they read listener_
  // only when they run.
  listener_ = std::move(listener);
}

void FakeAttribution::SetCustomerUserId(std::string_view id) {
  Record("SetCustomerUserId", {std::string(id)});
  std::lock_guard lock(mutex_);
  customerUserId_ = id;
}

void FakeAttribution::StartSdk() {
  Record("StartSdk");
  {
    std::lock_guard lock(mutex_);
    started_ = true;
  }
  // The fallback matches neither branch below, so an unscripted start stays silent, as does any
  // kind other than Success and Error.
  SdkOutcome outcome = Script().Next("ConversionData", SdkOutcome::NeverAnswers());
  if (outcome.kind == SdkOutcome::Kind::Success) {
    DeliverConversionData(outcome.value.empty() ? "{}" : outcome.value, outcome.delayFrames);
  } else if (outcome.kind == SdkOutcome::Kind::Error) {
    DeliverConversionDataFail(outcome.message, outcome.delayFrames);
  }
}

std::string FakeAttribution::GetAttributionId() {
  Record("GetAttributionId");
  std::lock_guard lock(mutex_);
  return attributionId_;
}

void FakeAttribution::SendEvent(std::string_view name, const std::optional<AttributionValues>& values) {
  std::vector<std::string> arguments{std::string(name)};
  // A null map and an empty one stay distinguishable: null adds "null", empty adds nothing. A
  // value id of 7 on the event "level" gives "level", "id=7"; several values come out in key
  // order.
  if (!values)
    arguments.emplace_back("null");
  else
    for (const auto& [key, value] : *values) arguments.push_back(key + "=" + value);
  Record("SendEvent", std::move(arguments));
}

void FakeAttribution::LogAdRevenue(const AdRevenueData& revenue, const AttributionValues& additionalParameters) {
  char buffer[64];
  // Gives the shortest text that reads back as the same double, whatever the locale: 0.0125
  // becomes "0.0125". No terminator is written, so the string is built from buffer up to end.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), revenue.eventRevenue);
  std::vector<std::string> arguments{revenue.monetizationNetwork, ToString(revenue.mediationNetwork),
                                     revenue.currencyIso4217Code,
                                     ec == std::errc() ? std::string(buffer, end) : std::string()};
  for (const auto& [key, value] : additionalParameters) arguments.push_back(key + "=" + value);
  Record("LogAdRevenue", std::move(arguments));
}

void FakeAttribution::SetAttributionId(std::string id) {
  std::lock_guard lock(mutex_);
  attributionId_ = std::move(id);
}

void FakeAttribution::DeliverToListener(std::string callback, std::function<void(IConversionDataListener&)> call,
                                        int delayFrames) {
  Deliver(
      std::move(callback),
      [this, call = std::move(call)]() {
        std::shared_ptr<IConversionDataListener> listener;
        {
          // Locked just to copy the pointer; the call runs unlocked, so a listener may call
          // methods here that take mutex_.
          std::lock_guard lock(mutex_);
          listener = listener_.lock();
        }
        if (listener) call(*listener);  // held for the call: the listener may drop itself
      },
      delayFrames);
}

void FakeAttribution::DeliverConversionData(std::string json, int delayFrames) {
  DeliverToListener(
      "onConversionDataSuccess", [json](IConversionDataListener& l) { l.onConversionDataSuccess(json); }, delayFrames);
}

void FakeAttribution::DeliverConversionDataFail(std::string error, int delayFrames) {
  DeliverToListener(
      "onConversionDataFail", [error](IConversionDataListener& l) { l.onConversionDataFail(error); }, delayFrames);
}

void FakeAttribution::DeliverAppOpenAttribution(std::string json, int delayFrames) {
  DeliverToListener(
      "onAppOpenAttribution", [json](IConversionDataListener& l) { l.onAppOpenAttribution(json); }, delayFrames);
}

void FakeAttribution::DeliverAppOpenAttributionFailure(std::string error, int delayFrames) {
  DeliverToListener(
      "onAppOpenAttributionFailure", [error](IConversionDataListener& l) { l.onAppOpenAttributionFailure(error); },
      delayFrames);
}

std::string FakeAttribution::CustomerUserId() const {
  std::lock_guard lock(mutex_);
  return customerUserId_;
}

bool FakeAttribution::Started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

}  // namespace Engine::Sdk
