#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/page_curl/book.hpp"
#include "engine/scratch_card/scratch_card.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics::Flips {

// Waits for one finished page turn of the book, playing dragFX while a page is dragged, and then
// locks the book. It listens to the book's own events for the length of a run and stops in every
// way the run ends; a cancelled run leaves the book turnable. `completed` is never reset, so a
// second run ends at its first check. completeFX is not played by the step.
class BookFlip : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Book> book;
  bool completed = false;
  std::string completeFX;
  std::string dragFX;

  void OnFlipStartedHandler();
  void OnPageReleaseHandler();
  void OnFlipCompletedHandler();

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Event<>::Handler onStarted_;
  Engine::Event<>::Handler onReleased_;
  Engine::Event<>::Handler onCompleted_;
};

// Turns a held object over (180 degrees about y) when the finger passes the border on the turning
// side, and back at the border on the other side; any finger lifted straightens it. The borders
// sit flipBorder x half the screen width (whole pixels) either side of the centre, taken when
// enabled. A scratch card's horizontal scratch offset is mirrored while the object is turned over
// and put back whenever it is straightened, the lift included, so the card always scratches where
// the player sees it.
class FlipObject : public ReactiveComponent {
 public:
  Engine::Ref<Engine::Transform> flipObject;
  Engine::Ref<Engine::TouchSelectable> selectable;
  bool flipRight = false;
  Engine::Ref<Engine::ScratchCard> scratchCard;
  float flipBorder = 1.0f;
  bool isFlipped = false;
  float flipLimitRight = 0.0f;
  float flipLimitLeft = 0.0f;
  Engine::Vector2 startScratchCardOffset{0.0f};

  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  void OnEnable() override;
  FingerHandlers EnabledHandlers() override;

 private:
  void Turn(bool over);
  void SetOffsetXScratchCard(float x);
};

}  // namespace Games::Mechanics::Flips
