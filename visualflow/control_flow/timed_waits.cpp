/*
 * Ends a step after a condition or a delay, leaving the timing to the shared frame waits, to which
 * each step passes itself and the token.
 */
#include "visualflow/control_flow/timed_waits.hpp"

#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/services/audio_service.hpp"

namespace VisualFlow::ControlFlow {

Engine::Task<> WaitCondition::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await Actions::PollUntil(
      *this, [this] { return condition->Check(); }, cancellationToken);
}

Engine::Task<> WaitMs::OnExecuting(Engine::CancellationToken cancellationToken) {
  try {
    // Dividing by 1000.0 keeps the fraction: 1500 ms gives 1.5 s, where integer division would
    // give 1.
    co_await Actions::DelayScaled(*this, ms / 1000.0, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
  }
}

Engine::Task<> WaitMsPlaySound::OnExecuting(Engine::CancellationToken cancellationToken) {
  bool cancelled = false;
  try {
    co_await Actions::DelayScaled(*this, ms / 1000.0, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
    cancelled = true;
  }
  // Leaves before the lookup, so a cancelled run neither plays the sound nor fails for want of an
  // audio service.
  if (cancelled) co_return;
  auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) throw Engine::NullReferenceException("WaitMsPlaySound: no IAudioService is registered");
  audio->PlaySound(soundFx);
}

}  // namespace VisualFlow::ControlFlow
