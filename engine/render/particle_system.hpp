#pragma once
#include "engine/core/event.hpp"
#include "engine/render/renderer.hpp"

namespace Engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
// What the system does to its own object when it finishes on its own.
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };

// A particle effect modelled by time, not by particles: it emits from Play for `duration`
// seconds (for ever when looping, until Stop), and the last particles live `startLifetime` more
// seconds. That is enough for everything the game asks of effects: whether one still plays, is
// still alive, and when it has finished.
class ParticleSystem : public Renderer {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  };

  bool WantsFrameSteps() const override { return true; }

  MainModule& Main() { return main_; }
  const MainModule& Main() const { return main_; }

  // Starts from the beginning (or resumes a paused system).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Kills the live particles; a playing system goes on emitting.
  void Clear(bool withChildren = true);
  // Advances the system by `seconds` (restarting first when restart).
  void Simulate(float seconds, bool withChildren = true, bool restart = true);

  // Emitting (or waiting for the start delay); false once stopped or finished.
  bool IsPlaying() const { return state_ == State::Playing && IsEmittingAt(time_); }
  bool IsEmitting() const { return IsPlaying(); }
  bool IsPaused() const { return state_ == State::Paused; }
  bool IsStopped() const { return state_ == State::Stopped; }
  // Emitting, or particles still alive (paused systems count); with children, any of them.
  bool IsAlive(bool withChildren = true) const;
  // Seconds since Play in the current cycle.
  float PlaybackTime() const;
  // A rough count: 0 when nothing lives, 1 otherwise (particles are not simulated one by one).
  int ParticleCount() const;

  // Raised when the system finishes on its own (emission over and every particle dead), after
  // the stop action. An explicit stop that clears at once does not raise it. Pools listen to it to take finished
  // effects back.
  Event<> onStopped;

  bool HasContent() const override { return IsAlive(false); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };
  bool IsEmittingAt(double t) const;
  bool ParticlesAliveAt(double t) const;
  template <class F>
  void ForEach(bool withChildren, F&& f);
  void Advance(double seconds);
  void Finish();

  MainModule main_;
  State state_ = State::Stopped;
  State stateBeforePause_ = State::Stopped;
  double time_ = 0.0;          // since Play, including the start delay
  double emissionEnd_ = -1.0;  // when Stop ended emission; < 0 while emission runs its course
  double aliveUntil_ = -1.0;   // particles emitted before this time were cleared
};

}  // namespace Engine
