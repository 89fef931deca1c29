/*
 * Places objects, restores or changes their sorting order, and answers finger releases and swipes.
 * The two release handlers first ask whether their object is selected, then probe for what lies
 * under it and act on the component found there. MoveTopItem subscribes to its swipes in Start,
 * lays its stack out, and moves it on at each completed swipe until Dispose removes the handlers.
 */
#include "games/mechanics/ordering/move_and_order.hpp"

#include <limits>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/picking.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

namespace {
constexpr float kProbeLength = 5.0f;

}  // namespace

Engine::Task<> MoveGameObject::OnExecuting(Engine::CancellationToken /*token*/) {
  auto moved = moveObject;
  auto goal = targetPos;
  if (moved && goal) moved->SetPosition(goal->Position());
  co_return;
}

Engine::Task<> MoveToStartPosition::OnExecuting(Engine::CancellationToken /*token*/) {
  const auto items = gameObjects;
  // The loop runs over a copy, so a change to the member during a call cannot invalidate it.
  for (const auto& item : items)
    if (auto drag = item) drag->MoveToStartPotion();
  co_return;
}

void RestoreOrderLayer::Start() {
  if (!renderer) renderer = GetComponent<Engine::Renderer>();
  // Must be read before the wait begins, as this is the value given back later; it replaces any
  // value the field held.
  if (auto r = renderer) startOrder = r->SortingOrder();
  WaitActionComplete().Forget();
}

Engine::Task<> RestoreOrderLayer::WaitActionComplete() {
  // The component is the owner: destroying it (or its level) ends the wait as a cancellation.
  co_await VisualFlow::Actions::PollUntil(
      *this,
      [this] {
        // An unset action does not count as complete, so the order stays untouched while there is
        // none.
        auto step = action;
        return step && step->Completed();
      },
      Engine::CancellationToken{});
  // With a first order of 3 and `snapOrder` 7, the renderer gets 7 if `canSnapOrder` is set and 3
  // otherwise.
  if (auto r = renderer) r->SetSortingOrder(canSnapOrder ? snapOrder : startOrder);
}

FingerHandlers RestoreOrderLayerMultiTarget::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.up = Handler(this, &RestoreOrderLayerMultiTarget::FingerUpHandler);
  return handlers;
}

void RestoreOrderLayerMultiTarget::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(selectable)) return;
  const Engine::Transform& own = GetSceneObject().GetTransform();
  // The probe starts at this object's own position and follows its own forward direction. If no
  // collider, OrderLayer or sprite is found, the order stays as it was.
  auto hit = ColliderUnder(own.Position(), own, kProbeLength, layerMask);
  const auto* collider = hit.TryGet();
  if (!collider) return;
  auto order = collider->GetSceneObject().GetComponent<OrderLayer>();
  auto sprite = GetComponent<Engine::SpriteRenderer>();
  if (order && sprite) sprite->SetSortingOrder(order->orderLayer);
}

FingerHandlers PlayCorrectSound::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.up = Handler(this, &PlayCorrectSound::FingerUpHandler);
  return handlers;
}

void PlayCorrectSound::FingerUpHandler(Engine::Finger& /*finger*/) {
  // An empty reference also returns here, which is what allows the dereference below.
  if (!PickedBySelection(targetTransform)) return;
  auto selectable = targetTransform;
  const Engine::Vector3 position = selectable->GetSceneObject().GetTransform().Position();
  // The probe starts at the selected object but takes its direction from this component's object.
  auto slot = TargetUnder(position, GetSceneObject().GetTransform(), kProbeLength, layerMask);
  if (slot && slot->areaGroup == slot->objectLabel) PlaySound(nameMusic);
}

void AutoDestroy::Start() {
  Engine::Tweens::Scale(GetSceneObject().GetTransform(), Engine::Vector3(0.0f, 0.0f, 0.0f), 0.1f).SetDelay(delayTime);
  GetSceneObject().SetActive(false);
}

void MoveTopItem::Start() {
  const auto list = swipes;
  for (const auto& swipe : list) {
    auto s = swipe;
    if (!s) continue;
    // The handler holds an engine reference and tests it, so a swipe that outlives this component
    // does not call into it.
    Engine::Event<>::Handler handler = [self = Engine::RefTo(this)] {
      if (auto top = self) top->SwipeCompleteHandler();
    };
    s->OnSwipeComplete.Add(handler);
    // The exact pair is kept so that Dispose can remove it even if `swipes` has changed since.
    subscribed_.emplace_back(s, handler);
  }
  ItemOrganize();
}

// Slot i lies at x = -moveInterval * i with scale 1 - 0.05 * i: for an interval of 2, item 3 goes
// to x = -6 at scale 0.85. An empty entry keeps its slot as a gap.
void MoveTopItem::ItemOrganize() {
  const auto items = swipeItems;
  for (size_t i = 0; i < items.size(); ++i) {
    auto item = items[i];
    if (!item) continue;
    const float slot = static_cast<float>(i);
    item->SetPosition({-moveInterval * slot, 0.0f, 0.0f});
    item->SetLocalScale({1.0f - 0.05f * slot, 1.0f - 0.05f * slot, 1.0f});
  }
}

// Items before `currentIndex` are left where they are. After the first swipe, with two visible
// items, item 1 moves to x = 0 at full scale and item 2 to x = -1 at 1 - scaleInterval. An empty
// entry still uses up a slot.
void MoveTopItem::SwipeCompleteHandler() {
  ++currentIndex;
  int slot = 0;
  const auto items = swipeItems;
  for (size_t i = 0; i < items.size(); ++i) {
    if (static_cast<long long>(i) < currentIndex) continue;
    if (slot >= visibleItemNumber) break;
    auto item = items[i];
    if (item) {
      const float s = static_cast<float>(slot);
      Engine::Tweens::Move(*item, {-s, 0.0f, 0.0f}, duration).SetEase(moveEase);
      Engine::Tweens::Scale(*item, 1.0f - scaleInterval * s, duration).SetEase(scaleEase);
    }
    ++slot;
  }
}

// Replaces the list but subscribes to nothing: Start subscribes only to the swipes listed when it
// runs.
void MoveTopItem::GetSwipeObjects() { swipes = GetComponentsInChildren<VisualFlow::Drag::DragLockAxis>(); }

void MoveTopItem::Dispose() {
  for (auto& [swipe, handler] : subscribed_)
    if (auto s = swipe) s->OnSwipeComplete.Remove(handler);
  // Clearing the list makes a second call do nothing, as when OnDestroy follows an explicit
  // Dispose.
  subscribed_.clear();
}

void MoveTopItem::OnDestroy() { Dispose(); }

}  // namespace Games::Mechanics
