#include "visualflow/hints/show_hint_path.hpp"

#include <memory>
#include <stdexcept>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/touch/finger.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace VisualFlow::Hints {

Engine::Task<> ShowHintPath::OnInitializing() {
  co_await BaseHint::OnInitializing();
  hintGraphic->SetActive(false);
  const auto* pathHint = dynamic_cast<const Actions::IPathHint*>(hintedAction.TryGet());
  path = pathHint ? pathHint->Path() : std::vector<Engine::Vector3>{};
}

Engine::Task<> ShowHintPath::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await BaseHint::OnEnter(cancellationToken);
  Subscribe();
}

Engine::Task<> ShowHintPath::OnExecuting(Engine::CancellationToken cancellationToken) {
  if (path.empty()) {
    CleanUp();
    throw std::out_of_range("ShowHintPath '" + GetSceneObject().Name() + "': the hinted action has no path");
  }
  Engine::Transform& pointer = hintGraphic->GetTransform();
  pointer.SetPosition(path.front());
  hintGraphic->SetActive(true);
  // The move keeps the pointer as its own target (a destroyed pointer kills it), and the looping
  // sequence around it belongs to the hint's object. The move keeps the library's default ease;
  // the sequence only repeats it.
  const Engine::Tween move = Engine::Tweens::Path(pointer, path, moveDuration).SetEase(Engine::Eases::kDefault);
  Engine::Tweens::NewSequence()
      .Append(move)
      .SetEase(Engine::Ease::Linear)
      .SetLoops(-1, Engine::LoopType::Restart)
      .SetTarget(Engine::RefTo(&GetSceneObject()));

  co_await Actions::PollUntilAbsorbingCancel(
      *this, [this] { return hintedAction->Completed(); }, cancellationToken, [this] { CleanUp(); });
}

void ShowHintPath::Dispose() {
  BaseHint::Dispose();
  CleanUp();
}

void ShowHintPath::Subscribe() {
  // A second run subscribes afresh instead of doubling the handlers.
  Engine::Touch::OnFingerDown().Remove(downToken_);
  Engine::Touch::OnFingerUp().Remove(upToken_);
  const std::weak_ptr<Engine::Object> self = weak_from_this();
  downToken_ = Engine::Touch::OnFingerDown().Add([self, this](Engine::Finger&) {
    const auto alive = self.lock();
    if (!alive || IsDestroyed()) return;
    SetGraphicActive(false);
  });
  upToken_ = Engine::Touch::OnFingerUp().Add([self, this](Engine::Finger&) {
    const auto alive = self.lock();
    if (!alive || IsDestroyed()) return;
    if (!hintedAction || !hintedAction->Completed()) SetGraphicActive(true);
  });
}

void ShowHintPath::CleanUp() {
  // Disposal may come during an engine reset, after the touch module is gone.
  if (Engine::Player::TryModule<Engine::Touch>()) {
    Engine::Touch::OnFingerDown().Remove(downToken_);
    Engine::Touch::OnFingerUp().Remove(upToken_);
  }
  downToken_ = 0;
  upToken_ = 0;
  SetGraphicActive(false);
  Engine::Tweens::Kill(GetSceneObject());
}

void ShowHintPath::SetGraphicActive(bool active) {
  if (hintGraphic) hintGraphic->SetActive(active);
}

}  // namespace VisualFlow::Hints
