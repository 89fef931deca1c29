/*
 * Runs an effect as a state plus a clock, time_, and two cut-off times, emissionEnd_ and
 * aliveUntil_. Update feeds frame time to Advance, which calls Finish once emission is over and
 * the last particle's lifetime has passed. The control methods rewrite the state and times, and
 * the queries work out their answers from them.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace Engine {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (auto& ps : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true)) {
    // Simulate can reach Finish from here, whose stop action or listeners may destroy objects, so
    // each handle is checked just before use.
    if (auto* p = ps.TryGet()) f(*p);
  }
}

bool ParticleSystem::IsEmittingAt(double t) const {
  // An explicit stop wins over looping, so it is tested first.
  if (emissionEnd_ >= 0.0 && t >= emissionEnd_) return false;
  if (main_.loop) return true;
  return t < static_cast<double>(main_.startDelay) + static_cast<double>(main_.duration);
}

bool ParticleSystem::ParticlesAliveAt(double t) const {
  double start = main_.startDelay;
  if (t < start) return false;
  // A looping system has births right up to now. Without a loop, delay 1, duration 5 and lifetime
  // 2 give births from 1 to 6 and particles until 8.
  double end = emissionEnd_ >= 0.0 ? emissionEnd_ : (main_.loop ? t : start + static_cast<double>(main_.duration));
  // Particles born in [max(start, aliveUntil), end) live startLifetime seconds each.
  double firstBirth = std::max(start, aliveUntil_);
  if (end <= firstBirth) return false;
  return t < end + static_cast<double>(std::max(main_.startLifetime, 0.0f));
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    // Resuming keeps the clock and cut-offs; Simulate leaves a system in this same paused state.
    if (p.state_ == State::Paused && p.stateBeforePause_ == State::Playing) {
      p.state_ = State::Playing;
      return;
    }
    // Still emitting means nothing to do, but a system just playing out its last particles
    // restarts.
    if (p.state_ == State::Playing && p.IsEmittingAt(p.time_)) return;
    p.state_ = State::Playing;
    p.time_ = 0.0;
    p.emissionEnd_ = -1.0;
    p.aliveUntil_ = -1.0;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& p) {
    if (p.state_ == State::Stopped) return;
    // A paused system must run again, or its remaining particles would never age and finish.
    if (p.state_ == State::Paused) p.state_ = State::Playing;
    // The end only moves earlier, so a second Stop does not lengthen the effect.
    if (p.emissionEnd_ < 0.0 || p.emissionEnd_ > p.time_) p.emissionEnd_ = p.time_;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.aliveUntil_ = p.time_ + 1e-9;
    // Nothing is left after a clear or a stop during the start delay. Finish is bypassed, so the
    // stop action does not run.
    if (!p.ParticlesAliveAt(p.time_)) p.state_ = State::Stopped;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    if (p.state_ != State::Playing) return;
    p.stateBeforePause_ = p.state_;
    p.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p.aliveUntil_ = p.time_; });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
  ForEach(withChildren, [seconds, restart](ParticleSystem& p) {
    // A stopped system starts from zero even when restart is false.
    if (restart || p.state_ == State::Stopped) {
      p.time_ = 0.0;
      p.emissionEnd_ = -1.0;
      p.aliveUntil_ = -1.0;
    }
    p.state_ = State::Playing;
    p.Advance(std::max(seconds, 0.0f));
    // Advance may have finished the system, and a finished one must not end up paused.
    if (p.state_ == State::Playing) {
      p.stateBeforePause_ = State::Playing;
      p.state_ = State::Paused;
    }
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto self = [](const ParticleSystem& p) {
    if (p.state_ == State::Stopped) return false;
    return p.IsEmittingAt(p.time_) || p.ParticlesAliveAt(p.time_) || p.time_ < p.main_.startDelay;
  };
  if (!withChildren) return self(*this);
  for (auto& ps : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true))
    if (auto* p = ps.TryGet(); p && self(*p)) return true;
  return false;
}

float ParticleSystem::PlaybackTime() const {
  double t = time_ - main_.startDelay;
  if (t < 0.0) return 0.0f;
  // With duration 5 and no delay, 12 seconds reads as 2 when looping and holds at 5 otherwise.
  if (main_.loop && main_.duration > 0.0f) return static_cast<float>(std::fmod(t, static_cast<double>(main_.duration)));
  return static_cast<float>(std::min(t, static_cast<double>(main_.duration)));
}

int ParticleSystem::ParticleCount() const {
  if (state_ == State::Stopped || !ParticlesAliveAt(time_)) return 0;
  return main_.maxParticles > 0 ? 1 : 0;
}

void ParticleSystem::Advance(double seconds) {
  time_ += seconds * static_cast<double>(main_.simulationSpeed);
  if (!IsEmittingAt(time_) && !ParticlesAliveAt(time_) && time_ >= main_.startDelay) Finish();
}

void ParticleSystem::Finish() {
  // Set before the action and the event, so a listener that calls Play is not overruled
  // afterwards.
  state_ = State::Stopped;
  switch (main_.stopAction) {
    case ParticleSystemStopAction::Disable:
      GetSceneObject().SetActive(false);
      break;
    case ParticleSystemStopAction::Destroy:
      Object::Destroy(SceneObjectRef());
      break;
    case ParticleSystemStopAction::None:
    case ParticleSystemStopAction::Callback:
      break;
  }
  onStopped.Raise();
}

void ParticleSystem::OnEnable() {
  // Starts itself alone; child systems decide by their own playOnAwake.
  if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // A switched-off effect is gone; switching it on again starts it afresh.
  state_ = State::Stopped;
  time_ = 0.0;
  emissionEnd_ = -1.0;
  aliveUntil_ = -1.0;
}

void ParticleSystem::Update() {
  if (state_ != State::Playing) return;
  double dt = main_.useUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
  Advance(dt);
}

}  // namespace Engine
