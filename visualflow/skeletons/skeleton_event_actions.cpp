/*
 * Three steps that wait for a named skeleton event and answer it with a sound or a timeline, built
 * on one shared subscription helper. A step hands Subscribe a guarded handler, from OnExecuting in
 * two of them and from Start in ShowBoxTextSkeleton. The animation state then calls HandleEvent,
 * which filters by event name. Executing a step does not wait for the event, so the reaction comes
 * while the script has already moved on, and Dispose drops a subscription that is still there.
 */
#include "visualflow/skeletons/skeleton_event_actions.hpp"

#include "engine/audio/audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/drag/guarded_handler.hpp"
#include "visualflow/services/audio_service.hpp"

namespace VisualFlow::Skeletons {

namespace {

// Found at each use. The handlers run inside the runtime's update, where a failure would stop the
// other handlers of the same event: a missing service is logged instead.
void PlayThroughService(const char* caller, const std::string& sound) {
  const auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
  if (!audio) {
    Engine::Log::Error(std::string(caller) + ": no IAudioService is registered to play '" + sound + "'");
    return;
  }
  audio->PlaySound(sound);
}

// Both callers run this before they compare names, so with the flag on it also logs events the
// step ignores.
void LogFired(bool enabled, const Engine::SkeletonEvent& event) {
  if (enabled) Engine::Log::Info("Event fired! " + event.Data().name);
}

}  // namespace

bool SkeletonEventSubscription::Subscribe(const Engine::Ref<Engine::SkeletonAnimation>& animation, Handler handler) {
  const Engine::SkeletonAnimation* component = animation.TryGet();
  const auto state = component ? component->GetAnimationState() : nullptr;
  if (!state) return false;
  // Already subscribed to this state: the new handler is dropped and the first one stays.
  if (state_.lock() == state) return true;
  // Must come before handler_ is overwritten, because removal from the old state needs the handler
  // that was added there.
  Unsubscribe();
  handler_ = std::move(handler);
  state->OnEvent().Add(handler_);
  state_ = state;
  return true;
}

void SkeletonEventSubscription::Unsubscribe() {
  // An expired state has no handler list left to clean, so only the pointer is reset.
  if (const auto state = state_.lock()) state->OnEvent().Remove(handler_);
  state_.reset();
}

// PlaySoundSkeleton

Engine::Task<> PlaySoundSkeleton::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (!subscription_.Subscribe(skeletonAnimation, Drag::GuardedHandler(this, &PlaySoundSkeleton::HandleEvent)))
    throw Engine::NullReferenceException("PlaySoundSkeleton: no skeleton animation with data to listen to");
  co_return;
}

void PlaySoundSkeleton::HandleEvent(Engine::TrackEntry& /*entry*/, const Engine::SkeletonEvent& event) {
  LogFired(logDebugMessage, event);
  // Nothing here sets outPlaysound back to false, so after a noLoop sound a second execution stays
  // silent too.
  if (event.Data().name != eventName || outPlaysound) return;
  PlayThroughService("PlaySoundSkeleton", nameMusic);
  if (noLoop) outPlaysound = true;
}

void PlaySoundSkeleton::OnDisable() {
  // Stops the sound by name, whether or not this step started it. A missing service is passed over
  // without a log.
  if (const auto audio = Kel::Services::ServiceLocator::GetService<Services::IAudioService>())
    audio->StopSound(nameMusic);
}

void PlaySoundSkeleton::Dispose() {
  VisualAction::Dispose();
  subscription_.Unsubscribe();
}

// ShowBoxTextSkeleton

void ShowBoxTextSkeleton::Start() {
  // Logged rather than thrown, and not tried again: without a state at start, this component never
  // reacts.
  if (!subscription_.Subscribe(skeletonAnimation, Drag::GuardedHandler(this, &ShowBoxTextSkeleton::HandleEvent)))
    Engine::Log::Error("ShowBoxTextSkeleton: no skeleton animation with data to listen to on '" +
                       GetSceneObject().Name() + "'");
}

Engine::Task<> ShowBoxTextSkeleton::OnExecuting(Engine::CancellationToken /*cancellationToken*/) { co_return; }

void ShowBoxTextSkeleton::HandleEvent(Engine::TrackEntry& /*entry*/, const Engine::SkeletonEvent& event) {
  LogFired(logDebugMessage, event);
  if (event.Data().name != eventName) return;
  // Ends the subscription before playing, so one match gives at most one sound.
  subscription_.Unsubscribe();
  PlayThroughService("ShowBoxTextSkeleton", nameMusic);
}

void ShowBoxTextSkeleton::Dispose() {
  VisualAction::Dispose();
  subscription_.Unsubscribe();
}

// ShowTextSkeleton

Engine::Task<> ShowTextSkeleton::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (!subscription_.Subscribe(skeletonAnimation, Drag::GuardedHandler(this, &ShowTextSkeleton::HandleEvent)))
    throw Engine::NullReferenceException("ShowTextSkeleton: no skeleton animation with data to listen to");
  co_return;
}

void ShowTextSkeleton::HandleEvent(Engine::TrackEntry& /*entry*/, const Engine::SkeletonEvent& event) {
  // A true noLoop means "still waiting" here: if it is false from the start, no event shows the
  // text.
  if (!noLoop || event.Data().name != eventName) return;
  Engine::Log::Info("show text --> " + eventName);
  // Cleared before Play, so an event raised while the timeline starts cannot start it twice.
  noLoop = false;
  if (Timelines::Timeline* timeline = showText.TryGet()) timeline->Play().Forget();
}

std::vector<std::string> ShowTextSkeleton::GetSoundGroups() { return Engine::AudioManager::GetSoundGroupNames(); }

void ShowTextSkeleton::Dispose() {
  VisualAction::Dispose();
  subscription_.Unsubscribe();
}

}  // namespace VisualFlow::Skeletons
