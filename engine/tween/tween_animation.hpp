#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/math/vector.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"

namespace Engine {

// What a tween animation animates on its own object.
enum class TweenAnimationKind : uint8_t {
  Move,         // world position
  LocalMove,    // local position
  LocalRotate,  // local Euler angles (degrees, the short way)
  Scale,        // local scale
  Fade,         // the alpha of the object's sprite renderer (endValue.x)
};

// A tween set up in a template and played by name: Play starts it from the object's state at that
// moment (or resumes it after Pause), Pause holds it where it is, Rewind puts the object back at
// the start of the tween, paused. The tween lives as long as the component (it is not killed at
// its end, so it can be played again) and dies with it or its object.
class TweenAnimation : public Component {
 public:
  TweenAnimationKind animationType = TweenAnimationKind::LocalMove;
  Vector3 endValue{0.0f};
  bool isRelative = false;  // endValue is an offset from the value at the first play
  float duration = 1.0f;
  Ease easeType = Eases::kDefault;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool autoPlay = false;  // play once the object starts

  void Play();
  void Pause();
  void Rewind();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  const Tween& Current() const { return tween_; }

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
  void OnDestroy() override;

 private:
  Tween Make();
  Tween tween_;
};

}  // namespace Engine
