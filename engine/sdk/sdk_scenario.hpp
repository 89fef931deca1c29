#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/sdk/core/sdk_dispatcher.hpp"
#include "engine/sdk/core/sdk_outcome.hpp"

namespace Engine::Sdk {

class SdkServices;

// A named set of scripted outcomes for the stand-ins, read from
// "sdk/scenarios/<name>.json" below the content root, so a headless run can simulate ads loading
// and showing, consent, updates and push messages. The document is an object:
//   "delivery": "mainThread" | "workerThread" (optional)
//   "<service>": { "outcomes": { "<key>": [outcome, ...] }, "standing": { "<key>": outcome } }
//     for the services "mediation", "bidding", "mobileAds", "consent", "appUpdate",
//     "attribution", "installReferrer", with the keys each stand-in documents; an outcome is a
//     kind ("success", "error", "userCancel", "neverAnswers") or an object
//     { "kind", "code", "message", "value", "delayFrames" }.
//   "mediation" may also hold "adInfo": { "networkName", "revenue", "revenuePrecision" };
//   "mobileAds" "paidValue": { "valueMicros", "currencyCode" };
//   "push": { "tokenAfterFrames": n, "messages": [ { "from", "afterFrames" } ] }.
// The whole file is checked before anything is applied; a bad one changes nothing.
class SdkScenario {
 public:
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;
  static constexpr std::size_t kMaxNesting = 16;
  static constexpr int kMaxDelayFrames = 1'000'000;

  // Null (with an error naming the file) when the name is not a plain name or the file is missing,
  // too large, too deep or not of the form above.
  static std::optional<SdkScenario> Load(std::string_view name);
  // Same checks on a document already in memory; `fileName` names it in errors.
  static std::optional<SdkScenario> Parse(std::string_view text, const std::string& fileName);

  void Apply(SdkServices& services) const;
  const std::string& Name() const { return name_; }

 private:
  struct Script {
    std::vector<std::pair<std::string, SdkOutcome>> queued;
    std::vector<std::pair<std::string, SdkOutcome>> standing;
  };
  struct PushMessage {
    std::string from;
    int afterFrames = 0;
  };

  std::string name_;
  std::optional<Delivery> delivery_;
  std::map<std::string, Script> scripts_;  // by service section name
  std::optional<std::string> networkName_;
  std::optional<double> revenue_;
  std::optional<std::string> revenuePrecision_;
  std::optional<long long> paidMicros_;
  std::optional<std::string> paidCurrency_;
  std::optional<int> tokenAfterFrames_;
  std::vector<PushMessage> messages_;
};

}  // namespace Engine::Sdk
