#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// The attribution SDK's four callbacks; the argument is the SDK's JSON or error text.
class IConversionDataListener {
 public:
  virtual ~IConversionDataListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

// The mediation networks the attribution SDK names in ad-revenue reports.
enum class MediationNetwork { Custom, GoogleAdMob, AppLovinMax, IronSource };
const char* ToString(MediationNetwork network);

struct AdRevenueData {
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::Custom;
  std::string currencyIso4217Code;
  double eventRevenue = 0.0;
};

using AttributionValues = std::map<std::string, std::string>;

class IAttribution {
 public:
  virtual ~IAttribution() = default;
  virtual void SetIsDebug(bool debug) = 0;
  virtual void EnableTcfDataCollection(bool enable) = 0;
  // The listener is held weakly: a listener that is gone by the time data arrives hears nothing.
  virtual void InitSdk(std::string_view devKey, std::string_view appId,
                       std::weak_ptr<IConversionDataListener> listener) = 0;
  virtual void SetCustomerUserId(std::string_view id) = 0;
  virtual void StartSdk() = 0;
  // The SDK's own id of this device.
  virtual std::string GetAttributionId() = 0;
  // A named event; no values is a null map.
  virtual void SendEvent(std::string_view name, const std::optional<AttributionValues>& values) = 0;
  virtual void LogAdRevenue(const AdRevenueData& revenue, const AttributionValues& additionalParameters) = 0;
};

// Outcome key "ConversionData": after StartSdk, a Success delivers its value (a JSON text, "{}"
// when empty) to onConversionDataSuccess, an Error delivers its message to onConversionDataFail.
// Unscripted the SDK delivers nothing on its own. Tests also deliver any callback directly.
class FakeAttribution final : public StandIn, public IAttribution {
 public:
  explicit FakeAttribution(SdkContext context) : StandIn("Attribution", std::move(context)) {}
  void SetIsDebug(bool debug) override;
  void EnableTcfDataCollection(bool enable) override;
  void InitSdk(std::string_view devKey, std::string_view appId,
               std::weak_ptr<IConversionDataListener> listener) override;
  void SetCustomerUserId(std::string_view id) override;
  void StartSdk() override;
  std::string GetAttributionId() override;
  void SendEvent(std::string_view name, const std::optional<AttributionValues>& values) override;
  void LogAdRevenue(const AdRevenueData& revenue, const AttributionValues& additionalParameters) override;

  void SetAttributionId(std::string id);
  void DeliverConversionData(std::string json, int delayFrames = 0);
  void DeliverConversionDataFail(std::string error, int delayFrames = 0);
  void DeliverAppOpenAttribution(std::string json, int delayFrames = 0);
  void DeliverAppOpenAttributionFailure(std::string error, int delayFrames = 0);

  std::string CustomerUserId() const;
  bool Started() const;

 private:
  void DeliverToListener(std::string callback, std::function<void(IConversionDataListener&)> call, int delayFrames);

  mutable std::mutex mutex_;
  std::weak_ptr<IConversionDataListener> listener_;
  std::string customerUserId_;
  std::string attributionId_ = "0000000000000-0000000";
  bool started_ = false;
};

}  // namespace Engine::Sdk
