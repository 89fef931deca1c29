#include "engine/sdk/sdk_scenario.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "engine/io/json_depth.hpp"
#include "engine/sdk/sdk_services.hpp"

namespace Engine::Sdk {
namespace {

using Json = nlohmann::json;

// Section names that may hold scripts; "delivery" and "push" are handled before this list is
// consulted. StandInOf must know the same names, since Apply silently skips a section it returns
// null for.
constexpr const char* kServices[] = {"mediation", "bidding",     "mobileAds",      "consent",
                                     "appUpdate", "attribution", "installReferrer"};

bool PlainName(std::string_view name) {
  // The name becomes part of a path, so dots and slashes are refused: "ads_1" passes, "../ads"
  // does not. The ASCII ranges keep the test independent of the locale.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Throws std::invalid_argument with a description of the fault (never the file's values).
SdkOutcome OutcomeOf(const Json& value, const std::string& where) {
  // The short form "error" and the object {"kind": "error"} give the same result: the kind is set
  // and the other members keep their defaults.
  SdkOutcome outcome;
  if (value.is_string()) {
    if (!ParseOutcomeKind(value.get<std::string>(), outcome.kind))
      throw std::invalid_argument(where + ": unknown kind");
    return outcome;
  }
  if (!value.is_object()) throw std::invalid_argument(where + ": an outcome is a kind or an object");
  auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string() || !ParseOutcomeKind(kind->get<std::string>(), outcome.kind)) {
    throw std::invalid_argument(where + ": missing or unknown \"kind\"");
  }
  for (const auto& [key, member] : value.items()) {
    if (key == "kind") continue;
    if (key == "code" && member.is_number_integer()) {
      const auto code = member.get<long long>();
      // Compared as long long before the narrowing: 3000000000 is rejected here, where the cast to
      // int would change it.
      if (code < INT32_MIN || code > INT32_MAX) throw std::invalid_argument(where + ": \"code\" out of range");
      outcome.code = static_cast<int>(code);
    } else if (key == "message" && member.is_string()) {
      outcome.message = member.get<std::string>();
    } else if (key == "value" && member.is_string()) {
      outcome.value = member.get<std::string>();
    } else if (key == "delayFrames" && member.is_number_integer()) {
      const auto frames = member.get<long long>();
      if (frames < 0 || frames > SdkScenario::kMaxDelayFrames) {
        throw std::invalid_argument(where + ": \"delayFrames\" out of range");
      }
      outcome.delayFrames = static_cast<int>(frames);
    } else {
      // A known key with the wrong type ends here as well, since each branch tests key and type
      // together: "code": "3" is refused, not converted.
      throw std::invalid_argument(where + ": unknown or mistyped member \"" + Log::Escape(key) + "\"");
    }
  }
  return outcome;
}

const Json& Member(const Json& object, const char* key, bool (Json::*is)() const noexcept, const std::string& where) {
  // at throws when the key is absent, so callers test contains first and an optional member then
  // keeps its default. The returned reference points into the document and lives only as long as
  // that does.
  const Json& member = object.at(key);
  if (!(member.*is)()) throw std::invalid_argument(where + "." + key + ": wrong type");
  return member;
}

StandIn* StandInOf(SdkServices& services, const std::string& section) {
  if (section == "mediation") return &services.MediationFake();
  if (section == "bidding") return &services.BiddingFake();
  if (section == "mobileAds") return &services.MobileAdsFake();
  if (section == "consent") return &services.ConsentFake();
  if (section == "appUpdate") return &services.AppUpdateFake();
  if (section == "attribution") return &services.AttributionFake();
  if (section == "installReferrer") return &services.InstallReferrerFake();
  return nullptr;
}

}  // namespace

std::optional<SdkScenario> SdkScenario::Load(std::string_view name) {
  if (!PlainName(name)) {
    Log::Error("[SdkScenario] '" + Log::Escape(name) + "' is not a scenario name (letters, digits, '_' and '-')");
    return std::nullopt;
  }
  const std::string relative = "sdk/scenarios/" + std::string(name) + ".json";
  auto text = FileSystem::ReadAllTextBelow(Paths::ContentRoot(), relative, kMaxFileBytes);
  if (!text.Ok()) {
    Log::Error("[SdkScenario] cannot read '" + relative + "': " + text.Error().message());
    return std::nullopt;
  }
  auto scenario = Parse(text.Value(), relative);
  // Parse names the scenario after the file path; the short name replaces it, and Apply logs that
  // one.
  if (scenario) scenario->name_ = std::string(name);
  return scenario;
}

std::optional<SdkScenario> SdkScenario::Parse(std::string_view text, const std::string& fileName) {
  const std::string file = "'" + Log::Escape(fileName) + "'";
  if (text.size() > kMaxFileBytes) {
    Log::Error("[SdkScenario] " + file + " is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return std::nullopt;
  }
  // With exceptions off, malformed text gives a discarded value instead of throwing, so syntax
  // errors and a root that is no object share one branch.
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    Log::Error("[SdkScenario] " + file + " is not a JSON object");
    return std::nullopt;
  }
  if (JsonNestedDeeperThan(document, kMaxNesting)) {
    Log::Error("[SdkScenario] " + file + " is nested deeper than " + std::to_string(kMaxNesting) + " levels");
    return std::nullopt;
  }
  // Filled step by step but local: a throw below abandons it, so no caller sees half a scenario.
  SdkScenario scenario;
  try {
    for (const auto& [section, body] : document.items()) {
      const std::string where = Log::Escape(section);
      if (section == "delivery") {
        // Comparing a JSON number or object with a string is simply false, so a wrong type reaches
        // the throw without a test of its own.
        if (body == "mainThread")
          scenario.delivery_ = Delivery::MainThread;
        else if (body == "workerThread")
          scenario.delivery_ = Delivery::WorkerThread;
        else
          throw std::invalid_argument("delivery: \"mainThread\" or \"workerThread\"");
        continue;
      }
      if (!body.is_object()) throw std::invalid_argument(where + ": not an object");
      if (section == "push") {
        for (const auto& [key, member] : body.items()) {
          // The range is part of the condition, so -1 or 1000001 falls through to the "unknown or
          // mistyped" error, and get<int> only sees 0 to 1000000.
          if (key == "tokenAfterFrames" && member.is_number_integer() && member.get<long long>() >= 0 &&
              member.get<long long>() <= kMaxDelayFrames) {
            scenario.tokenAfterFrames_ = member.get<int>();
          } else if (key == "messages" && member.is_array()) {
            for (const auto& message : member) {
              if (!message.is_object()) throw std::invalid_argument("push.messages: not an object");
              // Both members may be absent: {} is a valid message with an empty from and a delay
              // of 0.
              PushMessage push;
              if (message.contains("from"))
                push.from = Member(message, "from", &Json::is_string, "push.messages").get<std::string>();
              if (message.contains("afterFrames")) {
                const auto frames =
                    Member(message, "afterFrames", &Json::is_number_integer, "push.messages").get<long long>();
                if (frames < 0 || frames > kMaxDelayFrames)
                  throw std::invalid_argument("push.messages.afterFrames: out of range");
                push.afterFrames = static_cast<int>(frames);
              }
              scenario.messages_.push_back(std::move(push));
            }
          } else {
            throw std::invalid_argument("push: unknown or mistyped member \"" + Log::Escape(key) + "\"");
          }
        }
        continue;
      }
      bool known = false;
      for (const char* service : kServices) known = known || section == service;
      if (!known) throw std::invalid_argument("unknown section \"" + where + "\"");
      Script& script = scenario.scripts_[section];
      for (const auto& [key, member] : body.items()) {
        if (key == "outcomes" && member.is_object()) {
          for (const auto& [call, list] : member.items()) {
            if (!list.is_array())
              throw std::invalid_argument(where + ".outcomes." + Log::Escape(call) + ": not a list");
            // The lists are flattened to pairs of key and outcome that keep each list's order:
            // "BannerLoad": ["error", "success"] adds two BannerLoad pairs, the error first.
            for (const auto& entry : list)
              script.queued.emplace_back(call, OutcomeOf(entry, where + ".outcomes." + Log::Escape(call)));
          }
        } else if (key == "standing" && member.is_object()) {
          for (const auto& [call, entry] : member.items()) {
            script.standing.emplace_back(call, OutcomeOf(entry, where + ".standing." + Log::Escape(call)));
          }
        } else if (section == "mediation" && key == "adInfo" && member.is_object()) {
          if (member.contains("networkName"))
            scenario.networkName_ = Member(member, "networkName", &Json::is_string, where).get<std::string>();
          if (member.contains("revenue"))
            scenario.revenue_ = Member(member, "revenue", &Json::is_number, where).get<double>();
          if (member.contains("revenuePrecision"))
            scenario.revenuePrecision_ = Member(member, "revenuePrecision", &Json::is_string, where).get<std::string>();
        } else if (section == "mobileAds" && key == "paidValue" && member.is_object()) {
          if (member.contains("valueMicros"))
            scenario.paidMicros_ = Member(member, "valueMicros", &Json::is_number_integer, where).get<long long>();
          if (member.contains("currencyCode"))
            scenario.paidCurrency_ = Member(member, "currencyCode", &Json::is_string, where).get<std::string>();
        } else {
          throw std::invalid_argument(where + ": unknown or mistyped member \"" + Log::Escape(key) + "\"");
        }
      }
    }
  } catch (const std::exception& error) {
    // The message names the place of the fault, never a value of the file.
    Log::Error("[SdkScenario] " + file + " is not a valid scenario: " + error.what());
    // Catching std::exception takes in the JSON library's own exceptions besides those thrown
    // above.
    return std::nullopt;
  }
  scenario.name_ = fileName;
  return scenario;
}

void SdkScenario::Apply(SdkServices& services) const {
  // Set first, so the chosen delivery is in place before the push token and messages below are
  // queued; without one the dispatcher keeps its present mode.
  if (delivery_) services.Dispatcher().SetDelivery(*delivery_);
  for (const auto& [section, script] : scripts_) {
    StandIn* standIn = StandInOf(services, section);
    if (!standIn) continue;
    // Pushed in the order Parse stored them; a second Apply pushes them again.
    for (const auto& [key, outcome] : script.queued) standIn->Script().Push(key, outcome);
    for (const auto& [key, outcome] : script.standing) standIn->Script().SetStanding(key, outcome);
  }
  // The template is replaced as a whole, so one given value pulls in defaults for the rest:
  // revenue 0.02 alone gives "FakeNetwork", 0.02 and "exact". With none given it is left as it is.
  if (networkName_ || revenue_ || revenuePrecision_) {
    MediationAdInfo info;
    info.networkName = networkName_.value_or("FakeNetwork");
    info.networkPlacement = "fake_placement";
    info.revenue = revenue_.value_or(0.0015);
    info.revenuePrecision = revenuePrecision_.value_or("exact");
    services.MediationFake().SetAdInfoTemplate(info);
  }
  if (paidMicros_ || paidCurrency_) {
    // The fallbacks equal the initial paid_ of FakeMobileAds: with only "EUR" given, the value is
    // 1000 micros, that is 0.001 EUR.
    services.MobileAdsFake().SetPaidValue(AdValue{paidMicros_.value_or(1000), paidCurrency_.value_or("USD"), 1});
  }
  // The token is made up here, so a scenario file holds none.
  if (tokenAfterFrames_) services.PushFake().DeliverToken("scenario-push-token", *tokenAfterFrames_);
  for (const auto& message : messages_) {
    services.PushFake().DeliverMessage(MessageReceivedEventArgs{message.from, "scenario-message", {}},
                                       message.afterFrames);
  }
  Log::Info("[SdkScenario] '" + Log::Escape(name_) + "' applied");
}

}  // namespace Engine::Sdk
