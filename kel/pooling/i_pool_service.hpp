#pragma once
#include <memory>

#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"
#include "engine/templates/template.hpp"
#include "kel/services/i_service.hpp"

namespace Kel::Pools {

// The pool service scene code finds in the service locator.
class IPoolService : public Services::IService {
 public:
  using TemplatePtr = std::shared_ptr<Engine::Template>;
  using ObjectRef = Engine::Ref<Engine::SceneObject>;

  virtual void Preload(const TemplatePtr& source, int amount) = 0;
  // At the world origin, without rotation.
  virtual ObjectRef Spawn(const TemplatePtr& source) = 0;
  // World position and rotation.
  virtual ObjectRef Spawn(const TemplatePtr& source, const Engine::Vector3& position,
                          const Engine::Quaternion& rotation) = 0;
  virtual void Despawn(const ObjectRef& go) = 0;
  virtual void Reset() = 0;

  // The spawned object's own first T component, or none; the object is spawned either way.
  template <class T>
  Engine::Ref<T> Spawn(const TemplatePtr& source) {
    ObjectRef go = Spawn(source);
    return go ? go->GetComponent<T>() : Engine::Ref<T>{};
  }
  template <class T>
  Engine::Ref<T> Spawn(const TemplatePtr& source, const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    ObjectRef go = Spawn(source, position, rotation);
    return go ? go->GetComponent<T>() : Engine::Ref<T>{};
  }
};

}  // namespace Kel::Pools
