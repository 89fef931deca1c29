#include "kel/util/singleton_component.hpp"

#include <memory>

namespace Kel::Util::Detail {

void DeliverAwakeSingleton(Engine::SceneObject& target) {
  // Snapshot: a receiver may add components while it is being notified.
  std::vector<std::shared_ptr<Engine::Component>> components = target.Components();
  for (const auto& component : components) {
    if (component->IsDestroyed()) continue;
    if (auto* receiver = dynamic_cast<IAwakeSingletonReceiver*>(component.get())) receiver->AwakeSingleton();
  }
}

}  // namespace Kel::Util::Detail
