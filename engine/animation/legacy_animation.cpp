/*
 * Runs named clips as plain clocks: a playing state's time moves on by frame time times speed, and
 * nothing here poses bones or sprites. The component holds one state per clip name, and the state
 * holds the clip. Play starts one state and stops the others, Update moves time on, and a clip
 * whose wrap mode resolves to Once ends itself there. Lookups go through GetState, a linear search
 * by name.
 */
#include "engine/animation/legacy_animation.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace Engine {

WrapMode AnimationClipState::EffectiveWrapMode() const {
  if (wrapMode_ != WrapMode::Default) return wrapMode_;
  return clip_->wrapMode == WrapMode::Default ? WrapMode::Once : clip_->wrapMode;
}

void AnimationClipState::SetTime(float seconds) {
  if (std::isfinite(seconds)) time_ = seconds;
}

void AnimationClipState::SetSpeed(float speed) {
  if (std::isfinite(speed)) speed_ = speed;
}

// Returns copies, so editing the result changes nothing until it is passed back through SetClips.
std::vector<AnimationClip> LegacyAnimation::Clips() const {
  std::vector<AnimationClip> out;
  out.reserve(states_.size());
  for (const auto& state : states_) out.push_back(state->Clip());
  return out;
}

void LegacyAnimation::SetClips(const std::vector<AnimationClip>& clips) {
  states_.clear();
  for (const AnimationClip& clip : clips) AddClip(clip);
}

void LegacyAnimation::AddClip(const AnimationClip& clip) {
  AnimationClip copy = clip;
  // A NaN or infinite length could never be reached by the time test in Update, so a Once clip
  // would play on for ever.
  if (!std::isfinite(copy.length) || copy.length < 0.0f) {
    Log::Warning("LegacyAnimation: clip '" + Log::Escape(copy.name) + "' has a bad length; it is taken as 0");
    copy.length = 0.0f;
  }
  // A clip added under a name already present replaces it, as a name finds one clip.
  for (auto& state : states_)
    if (state->Name() == copy.name) {
      // The replacement is a new state: time, speed, wrap mode and playing flag start at their
      // defaults, and a state pointer handed out earlier is no longer advanced by this component.
      state = std::make_shared<AnimationClipState>(std::make_shared<AnimationClip>(std::move(copy)));
      return;
    }
  states_.push_back(std::make_shared<AnimationClipState>(std::make_shared<AnimationClip>(std::move(copy))));
}

std::shared_ptr<AnimationClip> LegacyAnimation::GetClip(std::string_view name) const {
  auto state = GetState(name);
  return state ? state->clip_ : nullptr;
}

std::shared_ptr<AnimationClipState> LegacyAnimation::GetState(std::string_view name) const {
  for (const auto& state : states_)
    if (state->Name() == name) return state;
  return nullptr;
}

bool LegacyAnimation::Play(std::string_view name) {
  auto state = GetState(name);
  if (!state) {
    Log::Warning("LegacyAnimation on '" + Log::Escape(GetSceneObject().Name()) + "': no clip named '" +
                 Log::Escape(name) + "'");
    return false;
  }
  if (!state->Clip().legacy) {
    Log::Warning("LegacyAnimation on '" + Log::Escape(GetSceneObject().Name()) + "': clip '" + Log::Escape(name) +
                 "' is not marked legacy and cannot play");
    return false;
  }
  // The chosen state keeps its time, so calling Play on a clip that is already playing does not
  // restart it.
  for (const auto& other : states_)
    if (other != state) {
      other->playing_ = false;
      other->time_ = 0.0f;
    }
  state->playing_ = true;
  return true;
}

void LegacyAnimation::Stop() {
  for (const auto& state : states_) {
    state->playing_ = false;
    state->time_ = 0.0f;
  }
}

void LegacyAnimation::Stop(std::string_view name) {
  if (auto state = GetState(name)) {
    state->playing_ = false;
    state->time_ = 0.0f;
  }
}

bool LegacyAnimation::IsPlaying() const {
  for (const auto& state : states_)
    if (state->playing_) return true;
  return false;
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
  auto state = GetState(name);
  return state && state->playing_;
}

void LegacyAnimation::Update() {
  const float delta = Time::DeltaTime();
  for (const auto& state : states_) {
    if (!state->playing_) continue;
    state->time_ += delta * state->speed_;
    // With length 2 and speed 1, a time of 1.9 plus a 0.2 frame gives 2.1, so the clip stops and
    // its time returns to 0. A clip of length 0 ends on its first update.
    if (state->EffectiveWrapMode() == WrapMode::Once && state->time_ >= state->Length()) {
      state->playing_ = false;
      state->time_ = 0.0f;
    }
  }
}

}  // namespace Engine
