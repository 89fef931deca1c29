/*
 * Plays a named legacy clip, either as fire and forget or with a wait for its length. Both steps
 * mark the clip as legacy at creation and start it through PlayClip. The waiting step measures
 * time with its own stopwatch instead of asking the animation whether it still plays, so stopping
 * the animation early does not shorten the wait.
 */
#include "visualflow/legacy/legacy_animation_actions.hpp"

#include <memory>

#include "engine/core/scene_object.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace VisualFlow::Legacy {

namespace {

std::shared_ptr<Engine::AnimationClip> ClipOf(const Engine::Ref<Engine::LegacyAnimation>& animation,
                                              const std::string& name) {
  auto clip = animation->GetClip(name);
  if (!clip) throw Engine::NullReferenceException("The legacy animation has no clip '" + name + "'");
  return clip;
}

void PlayClip(const Engine::Ref<Engine::LegacyAnimation>& animation, const std::string& name, Engine::WrapMode mode) {
  auto state = animation->GetState(name);
  if (!state) throw Engine::NullReferenceException("The legacy animation has no clip '" + name + "'");
  // Set before Play, so the playback starts with the requested mode.
  state->SetWrapMode(mode);
  animation->Play(name);
}

}  // namespace

Engine::Task<> PlayLegacyAnimation::OnInitializing() {
  co_await VisualAction::OnInitializing();
  ClipOf(legacyAnimation, animName)->legacy = true;
}

Engine::Task<> PlayLegacyAnimation::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  PlayClip(legacyAnimation, animName, loop ? Engine::WrapMode::Loop : Engine::WrapMode::Default);
  co_return;
}

bool WaitLegacyAnimation::IsAnimationComplete() const {
  // A component destroyed during the wait ends it instead of failing the run.
  if (!legacyAnimation) return true;
  const float length = ClipOf(legacyAnimation, animName)->length;
  const int64_t elapsed = stopWatch ? stopWatch->ElapsedMilliseconds() : 0;
  // For a clip of 1.5 seconds, 1499 ms gives 1.499 and the wait goes on, while 1500 ms completes
  // it. Without a stopwatch the elapsed time is 0.
  return static_cast<double>(length) <= static_cast<double>(elapsed) / 1000.0;
}

Engine::Task<> WaitLegacyAnimation::OnInitializing() {
  co_await VisualAction::OnInitializing();
  ClipOf(legacyAnimation, animName)->legacy = true;
}

Engine::Task<> WaitLegacyAnimation::OnExecuting(Engine::CancellationToken cancellationToken) {
  // A new stopwatch each run: starting the old one again would carry on from its earlier total and
  // cut the wait short.
  stopWatch.emplace();
  stopWatch->Start();
  PlayClip(legacyAnimation, animName, loop ? Engine::WrapMode::Loop : Engine::WrapMode::Once);
  // A looping clip has no end to wait for; the stopwatch is left running.
  if (loop) co_return;
  try {
    co_await Actions::PollUntil(
        *this, [this] { return IsAnimationComplete(); }, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
  }
  // Reached after a cancellation too, because the catch above absorbs it; other failures skip it.
  if (stopWatch) stopWatch->Stop();
}

}  // namespace VisualFlow::Legacy
