/*
 * Runs the loading screens and transitions that cover a scene change. StartTransition clears the
 * done flag, plays its effect and reports the end through SetIsDone, which calls EndTransition to
 * send the object back to the pool. Delayed returns go through a tween call that holds only a
 * handle to the component.
 */
#include "kel/scene_management/loading_scene.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.hpp"
#include "engine/tween/tween.hpp"
#include "kel/pooling/pool_service_access.hpp"

namespace Kel::SceneManagement {

// The wrapped operation stays at progress 0, so Progress() reads 0.1 here, not 0.
LoadingSceneOperation::LoadingSceneOperation() : asyncOperation_(std::make_shared<Engine::AsyncOperation>()) {}

const LoadingSceneOperation& LoadingSceneOperation::NullOperation() {
  // Immutable (an operation nobody runs), so one per process is harmless.
  static const LoadingSceneOperation instance;
  return instance;
}

// Keeps the screen alive while the scene it was spawned in is unloaded.
void BaseLoadingScene::Awake() { Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef()); }

void BaseLoadingScene::Despawn() { Pooling::DespawnThroughPoolService(SceneObjectRef()); }

namespace {
// A call by name would look Despawn up on the registered type, which a game's own subclass may
// not be; the delayed call holds the component and is dropped with it.
template <class T>
void DespawnLater(T& component, float delaySeconds) {
  auto self = Engine::RefTo<T>(&component);
  Engine::Tweens::DelayedCall(delaySeconds, [self] {
    if (auto* target = self.TryGet()) target->Despawn();
  }).SetTarget(Engine::Ref<Engine::Object>(self));
}
}  // namespace

void NullLoadingScene::EndLoading() {
  BaseLoadingScene::EndLoading();
  DespawnLater(*this, 1.0f);
}

void BaseSceneTransition::StartTransition() {
  // A reused instance may still be marked done; without this reset SetIsDone would skip
  // EndTransition.
  _isDone = false;
  Engine::SceneObject::DontDestroyOnLoad(SceneObjectRef());
}

void BaseSceneTransition::SetIsDone(bool done) {
  if (!_isDone && done) EndTransition();
  _isDone = done;
}

void BaseSceneTransition::Despawn() { Pooling::DespawnThroughPoolService(SceneObjectRef()); }

void FadeTransition::Awake() {
  // An image set in the template wins; the child search is only a fallback.
  if (!_image) _image = GetComponentInChildren<Engine::Image>(true);
}

void FadeTransition::StartTransition() {
  float start = 0.0f;
  float end = 1.0f;
  switch (_fadeMode) {
    case FadeMode::FadeIn:
      break;
    case FadeMode::FadeOut:
      start = 1.0f;
      end = 0.0f;
      break;
    default:
      throw std::invalid_argument("FadeTransition: unknown fade mode " + std::to_string(static_cast<int>(_fadeMode)));
  }
  BaseSceneTransition::StartTransition();
  SetProgress(0.0f);
  auto image = _image.Lock();
  auto self = Engine::RefTo<FadeTransition>(this);
  if (!image) {
    // Nothing to fade: the transition is over at once.
    SetProgress(1.0f);
    SetIsDone(true);
    return;
  }
  // The tween receives only an end value, so the starting alpha must already be on the image.
  image->color.a = start;
  Engine::Ref<Engine::Image> target = _image;
  Engine::Tween::To(
      Engine::Ref<Engine::Object>(target), [target] { return target ? target->color.a : 0.0f; },
      [target](float a) {
        if (auto* img = target.TryGet()) img->color.a = a;
      },
      end, _duration)
      .OnUpdate([self, target, start, end] {
        // Distance covered over full distance, so both directions run from 0 to 1: a fade-out at
        // alpha 0.25 gives |0.25 - 1| / |0 - 1| = 0.75.
        if (auto* fade = self.TryGet())
          if (auto* img = target.TryGet()) fade->SetProgress(std::fabs(img->color.a - start) / std::fabs(end - start));
      })
      .OnComplete([self] {
        if (auto* fade = self.TryGet()) {
          // EndTransition only schedules the return to the pool, so the progress write below still
          // precedes it.
          fade->SetIsDone(true);
          fade->SetProgress(1.0f);
        }
      });
}

void FadeTransition::EndTransition() { DespawnLater(*this, 0.5f); }

void NullSceneTransition::StartTransition() { SetIsDone(true); }

void NullSceneTransition::EndTransition() { Despawn(); }

}  // namespace Kel::SceneManagement
