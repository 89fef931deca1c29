/*
 * Makes objects respond to being picked up and let go: they follow the finger, glide back to rest,
 * play an animation with a sound, or hide their shadows. The finger-driven components hand their
 * handlers over in EnabledHandlers and ask PickedBySelection whether a touch concerns them.
 * ObjectShadow listens to the selectable's own select and deselect events instead, from OnEnable
 * to OnDisable, and builds its shadow sprites only when GenerateObjectShadow is called. References
 * are tested before use, so an unset one turns the reaction off rather than failing.
 */
#include "games/mechanics/followers/selection_followers.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/vector_util.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/tween/tween.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/picking.hpp"

namespace Games::Mechanics {

FingerHandlers PlayTweenAnimOnSelect::EnabledHandlers() {
  FingerHandlers handlers;
  // The press goes through AfterSelection because the handler asks whether the selectable is
  // picked, and that has to reflect this same press. The release asks nothing, so it needs no such
  // delay.
  handlers.down = AfterSelection(this, &PlayTweenAnimOnSelect::FingerDownHandler);
  handlers.up = Handler(this, &PlayTweenAnimOnSelect::FingerUpHandler);
  return handlers;
}

void PlayTweenAnimOnSelect::FingerDownHandler(Engine::Finger& /*finger*/) {
  if (!PickedBySelection(selectable)) return;
  if (auto animation = tweenAnimation) animation->Play();
  PlaySound(moveSFX);
}

void PlayTweenAnimOnSelect::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (auto animation = tweenAnimation) animation->Pause();
  StopSound(moveSFX);
}

// Only finger updates move the target. Press and release are empty, so neither of them touches
// `velocity`.
FingerHandlers MoveOnSelected::EnabledHandlers() { return PressHandlers(this); }
void MoveOnSelected::FingerDownHandler(Engine::Finger& /*finger*/) {}
void MoveOnSelected::FingerUpHandler(Engine::Finger& /*finger*/) {}

void MoveOnSelected::FingerUpdateHandler(Engine::Finger& finger) {
  if (!PickedBySelection(selectable)) return;
  auto target = targetTransform;
  if (!target) return;
  Engine::Vector3 point;
  // A finger that maps to no world point leaves the target where it is for this update.
  if (!ScreenToWorld(finger.ScreenPosition(), point)) return;
  const Engine::Vector3 current = target->Position();
  // A finger at world (2, 3) with offset (0, 1) gives the goal (2, 4). Taking z from the target
  // itself keeps the damping from changing its depth.
  const Engine::Vector3 goal(point.x + offset.x, point.y + offset.y, current.z);
  // The step reads and updates `velocity`, which is why it is a member: a local would start from
  // rest at each update. Infinity means no speed limit.
  target->SetPosition(
      Engine::Vec::SmoothDamp(current, goal, velocity, smoothTime, Engine::Mathf::Infinity, Engine::Time::DeltaTime()));
}

FingerHandlers ObjectReturnOnDeselect::EnabledHandlers() { return PressHandlers(this); }
void ObjectReturnOnDeselect::FingerDownHandler(Engine::Finger& /*finger*/) {}
void ObjectReturnOnDeselect::FingerUpdateHandler(Engine::Finger& /*finger*/) {}

void ObjectReturnOnDeselect::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (finished || !PickedBySelection(selectable)) return;
  auto moved = objectToReturn;
  auto rest = positionToReturn;
  if (!moved || !rest) return;
  // The rest position is read once, at the lift, so moving the rest point later does not redirect
  // a tween under way. Finish only stops later lifts from starting one.
  Engine::Tweens::Move(*moved, rest->Position(), timeToReturn).SetEase(ease);
}

void ObjectShadow::OnEnable() {
  auto s = selectable;
  if (!s) return;
  // Remembered apart from the public `selectable`, which may be reassigned while enabled; the
  // tokens belong to the object that issued them.
  subscribedTo_ = s;
  // The listener holds a reference rather than a bare `this`, so a call that comes after the
  // component is destroyed does nothing.
  selectToken_ = s->OnSelect().Add([self = Engine::RefTo(this)](Engine::Finger* /*finger*/) {
    if (auto shadow = self) shadow->ShowShadows(false);
  });
  deselectToken_ = s->OnDeselect().Add([self = Engine::RefTo(this)] {
    if (auto shadow = self) shadow->ShowShadows(true);
  });
}

void ObjectShadow::OnDisable() {
  if (auto s = subscribedTo_) {
    s->OnSelect().Remove(selectToken_);
    s->OnDeselect().Remove(deselectToken_);
  }
  subscribedTo_ = {};
  selectToken_ = deselectToken_ = 0;
}

void ObjectShadow::ShowShadows(bool visible) {
  const auto list = shadows;  // a listener may change the list meanwhile
  for (const auto& shadow : list)
    if (auto s = shadow) s->GetSceneObject().SetActive(visible);
}

void ObjectShadow::ClearShadows() {
  // Destruction is immediate because GenerateObjectShadow searches the children right after this
  // call; a shadow still present would be taken for a source sprite and get a shadow of its own.
  const auto list = shadows;
  for (const auto& shadow : list)
    if (auto s = shadow) Engine::Object::DestroyImmediate(Engine::RefTo(&s->GetSceneObject()));
  shadows.clear();
}

void ObjectShadow::GenerateObjectShadow() {
  ClearShadows();
  spriteRenderers = GetComponentsInChildren<Engine::SpriteRenderer>();
  // With 300 sprites the error line is written and the first 256 get shadows.
  if (static_cast<int>(spriteRenderers.size()) > kMaxShadows) {
    Engine::Log::Error("ObjectShadow on '" + GetSceneObject().Name() + "': " + std::to_string(spriteRenderers.size()) +
                       " sprites, shadows made for the first " + std::to_string(kMaxShadows));
    spriteRenderers.resize(kMaxShadows);
  }
  for (const auto& source : spriteRenderers) {
    auto sprite = source;
    if (!sprite) continue;
    Engine::Transform& sourceTransform = sprite->GetSceneObject().GetTransform();
    auto copy = Engine::Instantiate(Engine::RefTo(&sprite->GetSceneObject()), &sourceTransform);
    if (!copy) continue;
    // Nested sprites have entries of their own in the list, so children left on the copy would be
    // drawn twice. The loop ends only because DestroyImmediate lowers the child count at once.
    while (copy->GetTransform().ChildCount() > 0)
      Engine::Object::DestroyImmediate(Engine::RefTo(&copy->GetTransform().GetChild(0).GetSceneObject()));
    Engine::Ref<Engine::SpriteRenderer> shadow;
    // Iterates over its own copy of the list, as components are destroyed on the way. The
    // transform and the first sprite renderer stay; a second renderer goes with the rest.
    const auto components = copy->Components();
    for (const auto& component : components) {
      if (!component || dynamic_cast<Engine::Transform*>(component.get())) continue;
      if (!shadow && dynamic_cast<Engine::SpriteRenderer*>(component.get())) {
        shadow = Engine::RefTo(static_cast<Engine::SpriteRenderer*>(component.get()));
        continue;
      }
      Engine::Object::DestroyImmediate(Engine::RefTo(component.get()));
    }
    if (!shadow) continue;
    shadow->SetSortingOrder(sprite->SortingOrder() - 1);
    Engine::Transform& t = copy->GetTransform();
    t.SetPosition(sourceTransform.Position() + shadowOffset);
    t.SetRotation(sourceTransform.Rotation());
    // The copy is a child of its sprite and inherits that scale. Keeping the copied value would
    // apply it twice: a sprite scaled by 2 would cast a shadow scaled by 4.
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    copy->SetName("Shadow");
    shadow->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.5f));
    shadows.push_back(shadow);
  }
}

void ChangeLayer::ChangeToTargetLayer() {
  // The former order is not kept, so going back takes another component or caller that knows it.
  if (auto sprite = spriteRenderer) sprite->SetSortingOrder(targetLayer);
}

}  // namespace Games::Mechanics
