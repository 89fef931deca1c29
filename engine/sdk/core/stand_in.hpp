#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/core/sdk_dispatcher.hpp"
#include "engine/sdk/core/sdk_journal.hpp"
#include "engine/sdk/core/sdk_outcome.hpp"

namespace Engine::Sdk {

// What every stand-in shares: one journal and one dispatcher, so order holds across services.
struct SdkContext {
  std::shared_ptr<SdkJournal> journal = std::make_shared<SdkJournal>();
  std::shared_ptr<SdkDispatcher> dispatcher = std::make_shared<SdkDispatcher>();
};

// Base of the in-process stand-ins of outside SDKs: records calls, picks scripted outcomes and
// delivers callbacks on the main thread. Stand-ins are held by shared_ptr; a delivery holds its
// stand-in for the length of the callback (a handler may drop the last other reference) and is
// dropped when the stand-in is gone by then.
class StandIn : public std::enable_shared_from_this<StandIn> {
 public:
  StandIn(std::string service, SdkContext context);
  virtual ~StandIn() = default;
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // One-shot and standing outcomes per call key; each stand-in documents its keys.
  OutcomeScript& Script() { return script_; }
  SdkJournal& Journal() const { return *context_.journal; }
  SdkDispatcher& Dispatcher() const { return *context_.dispatcher; }
  const std::string& Service() const { return service_; }

  // The answer when nothing is scripted: `onPhone` on a mobile platform, `elsewhere` in the editor
  // and on a desktop build, where the outside service does not exist.
  static SdkOutcome PlatformDefault(SdkOutcome onPhone, SdkOutcome elsewhere);

 protected:
  std::uint64_t Record(std::string_view method, std::vector<std::string> arguments = {}) const;
  // Runs `raise` on the main thread through the dispatcher, journaled as a callback when it runs.
  void Deliver(std::string callback, std::function<void()> raise, int delayFrames = 0,
               std::vector<std::string> arguments = {});
  // Takes the outcome of `key` (fallback when nothing is scripted) and, unless it never answers,
  // delivers `answer(outcome)` as the callback `callback`. Returns the outcome taken.
  SdkOutcome Answer(std::string_view key, const SdkOutcome& fallback, std::string callback,
                    std::function<void(const SdkOutcome&)> answer);

 private:
  std::string service_;
  SdkContext context_;
  OutcomeScript script_;
};

}  // namespace Engine::Sdk
