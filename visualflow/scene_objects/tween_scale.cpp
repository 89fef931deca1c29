/*
 * Runs the scaling step in two phases: initialising can place the target at its start scale early,
 * and executing sets that scale again before tweening to the end scale.
 */
#include "visualflow/scene_objects/tween_scale.hpp"

#include "engine/core/log.hpp"
#include "engine/tween/tween_task.hpp"

namespace VisualFlow::SceneObjects {

Engine::Task<> TweenScale::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (setStartValueOnInit) target->SetLocalScale(startScale);
}

Engine::Task<> TweenScale::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Outside the try, so a missing target fails the step and is not merely logged.
  target->SetLocalScale(startScale);
  try {
    auto tween = Engine::Tweens::Scale(*target, endScale, duration).SetEase(ease);
    co_await Engine::AwaitTween(tween, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
    Engine::Log::Error("Tween scale canceled");
  } catch (...) {
    Engine::Log::Exception(std::current_exception());
  }
}

}  // namespace VisualFlow::SceneObjects
