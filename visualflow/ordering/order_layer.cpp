/*
 * Keeps the drawing order of a group of items and changes it when something happens.
 * OrderLayerController collects the renderers under one parent and, for each rule, ties a trigger
 * to an organizer. A trigger raises OnTriggered with its targets, the controller's handler passes
 * these and the full list to the organizer, and the organizer calls SetOrderLayer on the items.
 * SortingOrder turns that order into both a renderer order and a z position, using a depth
 * threshold it shares with the other live items through a static list.
 */
#include "visualflow/ordering/order_layer.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/math/ray.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/touch.hpp"
#include "visualflow/drag/guarded_handler.hpp"

namespace VisualFlow::Ordering {

namespace {

// Every live SortingOrder, the items that share one depth threshold.
std::vector<Engine::Ref<SortingOrder>>& Members() {
  // Built on first use; the list holds references that may go dead, so readers go through TryGet.
  static std::vector<Engine::Ref<SortingOrder>> members;
  return members;
}

void PruneMembers() {
  auto& m = Members();
  m.erase(std::remove_if(m.begin(), m.end(), [](const Engine::Ref<SortingOrder>& s) { return !s.TryGet(); }), m.end());
}

// The highest threshold among the live members, but not below `atLeast`.
int SharedThreshold(int atLeast) {
  int threshold = atLeast;
  for (const auto& member : Members())
    if (const auto* s = member.TryGet()) threshold = std::max(threshold, s->minusThreshold);
  return threshold;
}

}  // namespace

// SortingOrder

void SortingOrder::Awake() {
  trans = Engine::RefTo(&GetTransform());
  PruneMembers();
  // A new item joins at the highest threshold in use, so its depth is on the same scale as that of
  // the others. It is added to the list only afterwards.
  minusThreshold = SharedThreshold(minusThreshold);
  Members().push_back(Engine::RefTo(this));
}

void SortingOrder::OnDestroy() {
  auto& m = Members();
  // Dead entries go along with this one.
  m.erase(std::remove_if(m.begin(), m.end(),
                         [this](const Engine::Ref<SortingOrder>& s) { return !s.TryGet() || s.TryGet() == this; }),
          m.end());
}

void SortingOrder::SetOrderLayer(int order) {
  if (auto* r = renderer.TryGet())
    r->SetSortingOrder(order);
  else
    Engine::Log::Warning("SortingOrder '" + GetSceneObject().Name() + "': no renderer to order");
  while (minusThreshold < order) minusThreshold += kThresholdStep;
  // By now this item's threshold is at least `order`, which keeps its z from going below 0. A
  // higher result means another member holds a larger threshold, and this item adopts it.
  const int shared = SharedThreshold(minusThreshold);
  if (shared != minusThreshold) {
    minusThreshold = shared;
  } else {
    // This item raised the shared threshold (or holds it): the others follow, keeping their order.
    for (const auto& member : Members())
      if (auto* s = member.TryGet(); s && s != this && s->minusThreshold != shared) {
        // z depends on the threshold, so each follower must be placed again. When the threshold
        // rises from 100 to 200, orders 3 and 5 move from z 97 and 95 to 197 and 195, and the gap
        // of 2 remains.
        s->minusThreshold = shared;
        s->PlaceAtDepth();
      }
  }
  PlaceAtDepth();
}

int SortingOrder::GetOrderLayer() const {
  const auto* r = renderer.TryGet();
  // Without a renderer the order counts as 0, which puts the item at the threshold itself.
  return r ? r->SortingOrder() : 0;
}

void SortingOrder::GetRendererComponent() {
  // A renderer that is already set is kept.
  if (!renderer) renderer = GetComponent<Engine::Renderer>();
}

void SortingOrder::PlaceAtDepth() {
  Engine::Transform* t = trans.TryGet();
  if (!t) return;
  Engine::Vector3 p = t->Position();
  // A higher order gives a smaller z: with a threshold of 100, order 3 lies at 97 and order 5 at
  // 95. x and y are left alone.
  p.z = static_cast<float>(minusThreshold - GetOrderLayer());
  t->SetPosition(p);
}

// Organizers

void BottomIsHigher::Organize(const RendererList& /*targetRenderers*/, const RendererList& allRenderers) {
  // Later entries get higher orders: three items with startOrder 10 get 10, 11 and 12. A dead
  // entry leaves a gap in the numbers.
  for (size_t i = 0; i < allRenderers.size(); ++i)
    if (auto* r = allRenderers[i].TryGet()) r->SetOrderLayer(startOrder + static_cast<int>(i));
}

void TopIsHigher::Organize(const RendererList& /*targetRenderers*/, const RendererList& allRenderers) {
  const int n = static_cast<int>(allRenderers.size());
  // Earlier entries get higher orders: three items with startOrder 10 get 13, 12 and 11, so the
  // lowest is startOrder + 1.
  for (int i = 0; i < n; ++i)
    if (auto* r = allRenderers[static_cast<size_t>(i)].TryGet()) r->SetOrderLayer(startOrder + n - i);
}

void MoveToTop::Organize(const RendererList& targetRenderers, const RendererList& allRenderers) {
  // Starts at 0, so a raised item gets at least 1 even when the existing orders are all negative.
  int top = 0;
  for (const auto& entry : allRenderers)
    if (const auto* r = entry.TryGet()) top = std::max(top, r->GetOrderLayer());
  for (const auto& entry : targetRenderers) {
    auto* r = entry.TryGet();
    if (!r) continue;  // a trigger without a real target (a swipe, a hit without a handle)
    // An item already at the top keeps its order, which stops the numbers from growing on repeated
    // taps. With orders 1, 2 and 3 and the first and last as targets, the first becomes 4, and the
    // last, now below the top, becomes 5.
    if (r->GetOrderLayer() < top) r->SetOrderLayer(++top);
  }
}

// Triggers

void BaseSortingOrderTrigger::Trigger(const RendererList& targetRenderers) {
  if (!OnTriggered.Empty()) OnTriggered.Raise(targetRenderers);
}

void BaseSortingOrderTrigger::Trigger() {
  // Copied, so the handlers read a stable list even if allRenderers_ is replaced while they run.
  const RendererList all = allRenderers_;
  Trigger(all);
}

// Has an effect only once a controller has subscribed, since Trigger raises nothing without
// handlers.
void TriggerOnLevelStart::Start() { Trigger(); }

void TriggerOnSelect::OnEnable() {
  // A token of 0 means not subscribed, so enabling twice does not add a second handler.
  if (!downToken_)
    downToken_ = Engine::Touch::OnFingerDown().Add(Drag::GuardedHandler(this, &TriggerOnSelect::OnFingerDown));
}

void TriggerOnSelect::OnDisable() {
  if (downToken_) Engine::Touch::OnFingerDown().Remove(downToken_);
  downToken_ = 0;
}

void TriggerOnSelect::OnFingerDown(Engine::Finger& finger) {
  if (finger.IsOverGui()) return;
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  if (!eye) return;
  const Engine::Vector2& screen = finger.ScreenPosition();
  const Engine::Vector3 w = eye->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  Engine::RaycastHit hit;
  // The ray starts at the finger's world point but runs along this trigger's own forward axis, so
  // the rotation of its object decides what can be hit. A miss triggers nothing.
  if (!Engine::Physics::Raycast(Engine::Ray(w, GetTransform().Forward()), hit, kRayLength, sortingLayerMask)) return;
  const Engine::Collider* collider = hit.collider.TryGet();
  if (!collider) return;
  if (renderers.size() != 1) renderers.assign(1, {});
  // Empty when the hit object has no IRenderer. The trigger still fires, which matters to
  // organizers that rank the full list and ignore the targets.
  renderers[0] = collider->GetSceneObject().GetComponent<IRenderer>();
  Trigger(renderers);
}

void TriggerOnSwipe::OnEnable() {
  if (!swipeToken_)
    swipeToken_ = Engine::Touch::OnFingerSwipe().Add(Drag::GuardedHandler(this, &TriggerOnSwipe::OnFingerSwipe));
}

void TriggerOnSwipe::OnDisable() {
  if (swipeToken_) Engine::Touch::OnFingerSwipe().Remove(swipeToken_);
  swipeToken_ = 0;
}

void TriggerOnSwipe::OnFingerSwipe(Engine::Finger& finger) {
  if (finger.IsOverGui()) return;
  if (SwipeDirectionOf(finger.SwipeScreenDelta()) != direction) return;
  // A swipe picks no item, so a new list gets one empty entry as a placeholder.
  if (renderers.size() != 1) renderers.assign(1, {});
  Trigger(renderers);
}

// OrderLayerController

void OrderLayerController::Awake() {
  renderers.clear();
  if (const auto* parent = rendererParent.TryGet())
    renderers = parent->GetComponentsInChildren<IRenderer>();
  else
    Engine::Log::Error("OrderLayerController '" + GetSceneObject().Name() + "': rendererParent is not set");
  for (size_t i = 0; i < rules.size(); ++i) {
    BaseSortingOrderTrigger* trigger = rules[i].trigger.TryGet();
    // A broken rule is logged and skipped; the remaining rules still work.
    if (!trigger || !rules[i].organizer) {
      Engine::Log::Error("OrderLayerController '" + GetSceneObject().Name() + "': rule " + std::to_string(i) +
                         " lacks a trigger or an organizer");
      continue;
    }
    // Hands over the list before the handler is added, so a trigger that fires for all items has
    // them.
    trigger->Initialize(renderers);
    const Engine::Ref<OrderLayerController> self = Engine::RefTo(this);
    const Engine::Ref<BaseSortingOrderOrganizer> organizer = rules[i].organizer;
    Engine::Delegate<void(const RendererList&)> handler = [self, organizer](const RendererList& targets) {
      // Looked up at each call, because the controller or the organizer may be gone by the time
      // the trigger fires.
      OrderLayerController* controller = self.TryGet();
      BaseSortingOrderOrganizer* o = organizer.TryGet();
      if (!controller || controller->IsDestroyed() || !o) return;
      // Both lists are copied, so Organize can work through them even if its calls change the
      // controller's or the trigger's own list.
      const RendererList all = controller->renderers;
      const RendererList held = targets;
      o->Organize(held, all);
    };
    trigger->OnTriggered.Add(handler);
    // The handler is kept because OnDestroy needs it to remove the subscription; it is moved only
    // after the trigger has been given it.
    subscriptions_.push_back({rules[i].trigger, std::move(handler)});
  }
}

void OrderLayerController::OnDestroy() {
  // A trigger that died before the controller is passed over.
  for (const auto& s : subscriptions_)
    if (auto* trigger = s.trigger.TryGet()) trigger->OnTriggered.Remove(s.handler);
  subscriptions_.clear();
}

}  // namespace VisualFlow::Ordering
