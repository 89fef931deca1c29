#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/disposable.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routines/routine.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "games/mechanics/composite_area.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// start + clamp(elapsed / time, 0, 1) * (target - start); a time of 0 or less is the full target.
float LinearFill(float start, float target, float elapsed, float time);

// Alpha fades of a UI image's colour and a sprite's colour, from the current alpha to `end`; an
// empty handle for a missing target.
Engine::Tween FadeGraphic(const Engine::Ref<Engine::Image>& image, float end, float seconds);
Engine::Tween FadeSprite(const Engine::Ref<Engine::SpriteRenderer>& sprite, float end, float seconds);

// Fills `fillImage` linearly from the amount it had at creation to `targetFillAmount` over
// `fillTime`, then stops `soundFx` and sets `completed`; the run waits for it.
class ChangeFillAmount : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Image> fillImage;
  float targetFillAmount = 0.0f;
  float fillTime = 0.0f;
  std::string soundFx;
  bool completed = false;
  float startFillAmount = 0.0f;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine Fill();
};

// Sets `startFill` and completes at once; the fill to `targetFill` over `duration` runs on the
// global scheduler, so it goes on when the action's object is switched off.
class SetProgressFill : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Image> fillImage;
  float targetFill = 0.0f;
  float startFill = 0.0f;
  float duration = 1.0f;
  Engine::Ease ease = Engine::Ease::Linear;
  float loadingProgress = 0.0f;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// A timer ring: fills over `fillTime`; past 2 s of filling the pad fades in, each frame aiming a
// fresh one-second fade from the current alpha; at the end the fill and frame fade out.
class StageTimer : public Engine::Component {
 public:
  Engine::Ref<Engine::Image> fillImage;
  Engine::Ref<Engine::Image> frameImage;
  float targetFillAmount = 0.0f;
  float fillTime = 0.0f;
  Engine::Ref<Engine::SpriteRenderer> pad;
  float startFillAmount = 0.0f;

  void StartTimer();
  Engine::Routine FillRoutine();

 protected:
  bool WantsFrameSteps() const override { return false; }

 private:
  void FadePadIn();
  void FadeTimer();

  // The two newest pad fades; older ones are ended (see FadePadIn).
  Engine::Tween previousPadFade_;
  Engine::Tween newestPadFade_;
};

// Stages a waxing step: a drop on an area shows and starts that area's timer and hides its hair
// and wax; 3.5 s later the area's marker goes, its pad shows, and the first such area shows its
// hint. The per-area lists are indexed by the dropped area's id; an id outside any of them is
// logged and ignored.
class SetUpWaxPad : public Engine::Component, public Engine::IDisposable {
 public:
  std::vector<Engine::Ref<Engine::SceneObject>> timerGOs;
  std::vector<Engine::Ref<StageTimer>> timers;
  std::vector<Engine::Ref<Engine::SceneObject>> waxPads;
  std::vector<Engine::Ref<Engine::SceneObject>> hairs;
  std::vector<Engine::Ref<Engine::SceneObject>> waxs;
  std::vector<Engine::Ref<Engine::SceneObject>> hints;
  std::vector<Engine::Ref<AreaId>> areaIds;
  std::vector<Engine::Ref<FindSortMatch::DragToSelectArea>> dragToSelectAreas;
  bool isHintShown = false;

  void DragCompleteHandler(int areaId);
  void Dispose() override;

  static constexpr float kPadDelay = 3.5f;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
  void OnDestroy() override;

 private:
  bool KnowsArea(int areaId) const;
  Engine::Routine PadRoutine(size_t area);

  std::vector<std::pair<Engine::Ref<FindSortMatch::DragToSelectArea>, Engine::Event<int>::Handler>> subscribed_;
};

}  // namespace Games::Mechanics
