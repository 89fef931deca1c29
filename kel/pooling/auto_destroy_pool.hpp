#pragma once
#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/routines/routine.hpp"

namespace Kel::Pooling {

// Destroys its idle pooled copy when it has not been spawned again within liveTime seconds.
class AutoDestroyPool : public Engine::Component {
 public:
  float liveTime = 5.0f;
  bool WantsFrameSteps() const override { return false; }
  bool TimerRunning() const { return timerCor_.IsValid(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSpawned(Engine::Ref<Engine::SceneObject> go);
  void OnDespawned(Engine::Ref<Engine::SceneObject> go);
  Engine::Routine DestroyLater();
  bool IsOwn(const Engine::Ref<Engine::SceneObject>& go) const;

  Engine::RoutineHandle timerCor_;
};

}  // namespace Kel::Pooling
