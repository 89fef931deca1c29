#include "engine/sdk/core/stand_in.hpp"

#include "engine/core/application.hpp"

namespace Engine::Sdk {

StandIn::StandIn(std::string service, SdkContext context)
    : service_(std::move(service)), context_(std::move(context)) {}

SdkOutcome StandIn::PlatformDefault(SdkOutcome onPhone, SdkOutcome elsewhere) {
  return Application::IsMobile() ? std::move(onPhone) : std::move(elsewhere);
}

std::uint64_t StandIn::Record(std::string_view method, std::vector<std::string> arguments) const {
  return context_.journal->RecordCall(service_, method, std::move(arguments));
}

void StandIn::Deliver(std::string callback, std::function<void()> raise, int delayFrames,
                      std::vector<std::string> arguments) {
  std::weak_ptr<StandIn> weak = weak_from_this();
  context_.dispatcher->Deliver(
      [weak, callback = std::move(callback), raise = std::move(raise), arguments = std::move(arguments)]() mutable {
        const std::shared_ptr<StandIn> self = weak.lock();
        if (!self) return;
        // Journaled before `raise`, so calls the handler makes get higher sequence numbers than
        // the callback itself.
        self->context_.journal->RecordCallback(self->service_, callback, std::move(arguments));
        // `raise` lives in this action, and `self` holds the stand-in, whatever the handler ends.
        raise();
      },
      delayFrames);
}

SdkOutcome StandIn::Answer(std::string_view key, const SdkOutcome& fallback, std::string callback,
                           std::function<void(const SdkOutcome&)> answer) {
  // A queued outcome is used up even when it is NeverAnswers.
  SdkOutcome outcome = script_.Next(key, fallback);
  if (outcome.kind == SdkOutcome::Kind::NeverAnswers) return outcome;
  const int delay = outcome.delayFrames;
  Deliver(
      std::move(callback), [answer = std::move(answer), outcome]() { answer(outcome); }, delay);
  return outcome;
}

}  // namespace Engine::Sdk
