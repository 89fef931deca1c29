#pragma once
#include <vector>

#include "engine/core/scene_object.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Actions {

// Switches every object of `gos` on or off in list order, within the call, whatever the token
// says. A missing element fails the step after the earlier ones were switched; they stay so.
class SetActiveMultipleSceneObjects : public VisualAction {
 public:
  std::vector<Engine::Ref<Engine::SceneObject>> gos;
  bool active = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Actions
