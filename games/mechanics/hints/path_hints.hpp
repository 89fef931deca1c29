#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/finger.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/hints/base_hint.hpp"

namespace Games::Mechanics::Hints {

// The picture of a HintMovePath (not a BaseHintGraphic).
class SpirteHintGraphic : public Engine::Component {
 public:
  void SetActive(bool active);
  // Hides the picture; the colour is not used.
  void SetColor(const Engine::Color& color);

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// Both path hints send their picture along `path` again and again: a sequence targeted at the
// hint's own object holding a linear path move of the picture (and, for the older hint, a fade
// to transparent), looping from its start without end. The finger handlers are added when the
// hint enters; while the run waits for the hinted step, a finger down hides the picture and a
// finger up shows it again. Every way out of the run removes the handlers, hides the picture and
// kills the loop this hint started; an empty path is an error line and a failed run after the
// same clean-up. A new run replaces the loop of an earlier one still waiting.

// The path is the world positions of the `point` markers, taken at creation.
class HintMovePath : public VisualFlow::Hints::BaseHint {
 public:
  std::vector<Engine::Ref<Engine::SceneObject>> point;
  Engine::Ref<SpirteHintGraphic> hintGraphic;
  std::vector<Engine::Vector3> path;
  float moveDuration = 0.0f;  // seconds of one pass along the whole path

  void Dispose() override;
  void FingerDownHandler(Engine::Finger& finger);
  // Shows the picture again only while the hinted step is not done.
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void SetGraphicActive(bool active);
  void CleanUp();

  FingerSubscriptions fingers_;
  Engine::Tween loop_;
};

// The older path hint, a plain step run by the old-mechanic hint player: its path comes from the
// hinted step's IPathHintable at creation (none: an empty path), its picture is a sprite renderer
// switched on and off, and every pass ends faded out and starts again opaque at the first point.
class ShowHintPathOldMechanic : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Actions::VisualAction> hintedAction;
  Engine::Ref<Engine::SpriteRenderer> renderer;
  float moveDuration = 0.0f;
  float fadeDuration = 0.0f;
  std::vector<Engine::Vector3> path;

  // The hinted step's flag; a missing hinted step is a NullReferenceException.
  bool HintedActionComplete() const { return hintedAction->Completed(); }
  // Also removes the finger handlers, which a run that failed before its wait leaves behind.
  void Dispose() override;
  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void SetRendererEnabled(bool enabled);
  void CleanUp();

  FingerSubscriptions fingers_;
  Engine::Tween loop_;
};

}  // namespace Games::Mechanics::Hints
