#include "visualflow/actions/set_active_multiple.hpp"

#include <string>

namespace VisualFlow::Actions {

Engine::Task<> SetActiveMultipleSceneObjects::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  // A copy: switching an object on runs its creation code, which may change this list.
  const std::vector<Engine::Ref<Engine::SceneObject>> objects = gos;
  const bool state = active;
  for (size_t i = 0; i < objects.size(); ++i) {
    Engine::SceneObject* go = objects[i].TryGet();
    if (!go)
      throw Engine::NullReferenceException("SetActiveMultipleSceneObjects: element " + std::to_string(i) +
                                           " of gos is not set or was destroyed");
    go->SetActive(state);
  }
  co_return;
}

}  // namespace VisualFlow::Actions
