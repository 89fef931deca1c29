#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/disposable.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/canvas.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// Gives every listed renderer `spriteToSet` on entering; `completed` is never cleared, so each
// run sets the sprites again and ends at its first poll.
class SetSprite : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<Engine::SpriteRenderer>> renderers;
  std::shared_ptr<Engine::Sprite> spriteToSet;
  bool completed = false;

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

// Fades in, over `duration`, the sprite of every area that holds `target`'s position (x and y),
// and completes at once. Renderers pair with areas by index; an area without one is logged.
class ShowObjectInFinishedTarget : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<FindSortMatch::TargetArea>> areas;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> spriteRenderer;
  Engine::Ref<Engine::Transform> target;
  float duration = 0.0f;

  void ShowTarget();

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

// Counts snapped drops of its drag steps: the n-th shows ring n, fades clean ring n in over 3 s
// and fades the water towards `targetAlpha` over 2 s, which grows by 0.5 at the first and third.
// Which step completed does not matter. A drop past the end of either ring list is ignored.
class ShowObjectInSequence : public Engine::Component, public Engine::IDisposable {
 public:
  std::vector<Engine::Ref<FindSortMatch::DragInWithSnap>> dragInWithSnaps;
  std::vector<Engine::Ref<Engine::SceneObject>> rings;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> cleanRings;
  Engine::Ref<Engine::SpriteRenderer> water;
  int currentIndex = 0;
  float targetAlpha = 0.0f;

  void DragCompleteHandler();
  void Dispose() override;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<std::pair<Engine::Ref<FindSortMatch::DragInWithSnap>, Engine::Event<>::Handler>> subscribed_;
};

// Gives the canvas the main camera to render with and take input through. Despite its name it
// changes no sorting layer.
class SetCanvasSortingLayer : public Engine::Component {
 public:
  Engine::Ref<Engine::Canvas> canvas;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
};

}  // namespace Games::Mechanics
