#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/hints/base_hint.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace Games::Mechanics::Hints {

// The endless back-and-forth alpha fades one component started, one per sprite: the sprite's
// alpha is set to startAlpha, then fades to endAlpha and back without end. Starting a new set
// kills the previous one first, so a hint executed again never stacks a second fade on a sprite.
// A fade dies with its sprite.
class AlphaPulses {
 public:
  struct Settings {
    float startAlpha;
    float endAlpha;
    Engine::Ease ease;
    float duration;
  };
  // Starts one more fade of this set.
  Engine::Tween Pulse(Engine::SpriteRenderer& sprite, const Settings& settings);
  // Ends every fade of this set; a component calls it before it starts a new set.
  void Kill();

 private:
  std::vector<Engine::Tween> fades_;
};

// A script step that pulses uiEffect and waits until that fade is killed (its sprite destroyed,
// tweens killed by target, or the step run again) or the run's token is cancelled; the fade
// itself outlives a cancelled run. No sprite fails the run.
class HintFadeSpire : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::SpriteRenderer> uiEffect;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
  Engine::Ease ease = Engine::Eases::kDefault;
  float duration = 1.0f;  // seconds of one way

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  AlphaPulses pulses_;
};

// HintFadeSpire as a hint: the same pulse and the same wait.
class ShowEffectHint : public VisualFlow::Hints::BaseHint {
 public:
  Engine::Ref<Engine::SpriteRenderer> uiEffect;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
  Engine::Ease ease = Engine::Eases::kDefault;
  float duration = 1.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  AlphaPulses pulses_;
};

// Pulses the sprite on the first child of each entry's object, in order, and ends at once; the
// pulses outlive the run. An entry without such a sprite fails the run there, the pulses already
// started keep going.
class ShowLegacyAnimHint : public VisualFlow::Hints::BaseHint {
 public:
  std::vector<Engine::Ref<Engine::SpriteRenderer>> uiEffects;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
  Engine::Ease ease = Engine::Eases::kDefault;
  float duration = 1.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  AlphaPulses pulses_;
};

// Pulses each entry itself, in order, and ends at once; the pulses outlive the run.
class ShowMultipleHintEffect : public VisualFlow::Hints::BaseHint {
 public:
  std::vector<Engine::Ref<Engine::SpriteRenderer>> uiEffects;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
  Engine::Ease ease = Engine::Eases::kDefault;
  float duration = 1.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  AlphaPulses pulses_;
};

// A hint that plays a timeline (on the timeline's own token) and ends as it ends, failing as it
// fails. A cancelled run stops waiting at once and leaves the timeline running. No timeline fails
// the run.
class HintPoint : public VisualFlow::Hints::BaseHint {
 public:
  Engine::Ref<VisualFlow::Timelines::Timeline> timeline;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Draws an outline around the sprite on the same object while enabled: enabling swaps the
// renderer's shared material for the "Sprite-Outline" material and lays "_OutlineSize" and
// "_OutlineColor" over it in the renderer's property block; disabling puts the earlier material
// back. No sprite renderer, or no outline material, is an error line and changes nothing.
class SpriteOutline : public Engine::Component {
 public:
  Engine::Color color = Engine::Color(1, 1, 1, 1);
  Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
  float _outlineSize = 1.0f;
  std::shared_ptr<Engine::Material> _preMat;

  // The sprite renderer on this object, looked up on first use.
  Engine::Ref<Engine::SpriteRenderer> spriteRenderer();
  // The outline material, shared by every outline: the engine's resource cache keeps one copy.
  static std::shared_ptr<Engine::Material> defaultMaterial();
  void UpdateOutline(float size);
  // For editor tools after they changed a value: reapplies the outline while enabled.
  void OnValidate();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  bool outlined_ = false;
};

}  // namespace Games::Mechanics::Hints
