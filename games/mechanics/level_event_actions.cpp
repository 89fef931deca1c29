/*
 * Carries out two level steps: one passes a named event with a text value to the analytics
 * platform, the other turns a feedback strength into one haptic impact. Both are coroutines that
 * await nothing, so each ends in the call that starts it.
 */
#include "games/mechanics/level_event_actions.hpp"

#include "engine/core/log.hpp"
#include "engine/device/haptic_feedback.hpp"
#include "engine/sdk/analytics/analytics.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "kel/event_system/messenger.hpp"

namespace Games::Mechanics {

using Kel::EventSystem::EventKey;
using Kel::EventSystem::Messenger;

Engine::Task<> StageTracking::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const auto analytics = Engine::Sdk::SdkServices::Get().Analytics();
  if (!analytics) {
    Engine::Log::Warning("No analytics platform: step event \"" + eventName + "\" not logged");
    co_return;
  }
  analytics->LogEvent(eventName, {Engine::Sdk::AnalyticsParameter{"step_info", value}});
}

Engine::Task<> Haptic::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  switch (feedbackType) {
    case HapticFeedbackType::LightFeedback:
      Engine::HapticFeedback::Impact(Engine::HapticImpact::Light);
      break;
    case HapticFeedbackType::MediumFeedback:
      Engine::HapticFeedback::Impact(Engine::HapticImpact::Medium);
      break;
    case HapticFeedbackType::HeavyFeedback:
      Engine::HapticFeedback::Impact(Engine::HapticImpact::Heavy);
      break;
  }
  // With nothing awaited in the body, this statement is what makes the function a coroutine and
  // lets it return a Task.
  co_return;
}

}  // namespace Games::Mechanics
