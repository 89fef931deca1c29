#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_cast.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

class Scene;
class Transform;

// A node of the scene: name, own active flag, tag, layer, a Transform (always the first component)
// and further components in insertion order.
class SceneObject final : public Object {
 public:
  // Creates an active object at the root of the active scene, or under `parent` (local pose zero).
  // Under a destroyed parent nothing is created: an error is logged and the handle is empty.
  static Ref<SceneObject> Create(std::string name = "New Object");
  static Ref<SceneObject> Create(std::string name, Transform* parent, bool active = true);
  // Same, with a RectTransform in place of the Transform (UI objects).
  static Ref<SceneObject> CreateUI(std::string name, Transform* parent = nullptr, bool active = true);

  ~SceneObject() override;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) {
    tag_ = std::move(tag);
    ++tagChanges_;
  }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Counts tag changes of every object, so a lookup by tag can keep its answer while it is unchanged.
  static uint64_t TagChanges() { return tagChanges_; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& GetTransform() const { return *transform_; }
  Ref<Transform> TransformRef() const;
  Scene* GetScene() const { return scene_; }
  Ref<SceneObject> SelfRef() { return RefTo(this); }

  // Empty when the component could not be attached or its own Awake or OnEnable destroyed it.
  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    auto component = Component::Make<T>(std::forward<Args>(args)...);
    if (!AttachComponent(component)) return {};
    return Ref<T>(component);
  }
  // Attaches a component made elsewhere (the type registry creates them from data).
  Ref<Component> AddComponent(std::shared_ptr<Component> component);

  template <class T>
  Ref<T> GetComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (T* cast = ComponentCast<T>(c.get())) return Ref<T>(std::weak_ptr<Object>(c), cast);
    return {};
  }
  // The first live component of type T, unheld: no reference count is touched, so it is for code
  // that reads it before any user code can run (which could destroy it). Null when there is none.
  template <class T>
  T* FindComponent() const {
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (T* cast = ComponentCast<T>(c.get())) return cast;
    return nullptr;
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    AppendComponents<T>(out);
    return out;
  }
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    Ref<T> found;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return !found.IsAlive();
    });
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      o.AppendComponents<T>(out);
      return true;
    });
    return out;
  }
  template <class T>
  Ref<T> GetComponentInParent() const;

  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

  // Visits this object and its descendants depth first in child order; stops when visit returns
  // false. Inactive subtrees are skipped unless includeInactive.
  bool VisitDepthFirst(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const;

  // Scene-wide queries over all loaded scenes, depth first from the roots.
  static Ref<SceneObject> Find(std::string_view name);
  static Ref<SceneObject> FindWithTag(std::string_view tag);
  static std::vector<Ref<SceneObject>> FindAllWithTag(std::string_view tag);
  template <class T>
  static Ref<T> FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);

  // Moves the object's root to the scene that survives scene loads.
  static void DontDestroyOnLoad(const Ref<SceneObject>& target);

  // Replaces the plain Transform with a RectTransform, keeping hierarchy and pose.
  void UseRectTransform();

 protected:
  void OnDestroyRequested() override;

 private:
  friend class Transform;
  friend class World;
  friend class Scene;
  friend class Component;

  SceneObject(std::string name, bool rect);
  static std::shared_ptr<SceneObject> Make(std::string name, bool rect);

  template <class T>
  void AppendComponents(std::vector<Ref<T>>& out) const {
    for (const auto& c : components_)
      if (!c->IsDestroyed())
        if (T* cast = ComponentCast<T>(c.get())) out.emplace_back(std::weak_ptr<Object>(c), cast);
  }

  // False when refused, or when the component's own callbacks destroyed it at once.
  bool AttachComponent(const std::shared_ptr<Component>& component);
  void UpdateActiveInHierarchy(bool parentActive);
  void Activate();
  void Deactivate();
  static void MarkActive(SceneObject& o, std::vector<SceneObject*>& changed);
  static void MarkInactive(SceneObject& o, std::vector<std::pair<SceneObject*, Component*>>& changed);
  void DestroyTree();
  void SetSceneRecursive(Scene* scene);

  std::string tag_ = "Untagged";
  static inline uint64_t tagChanges_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;  // == components_[0]
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
Ref<T> Component::GetComponent() const {
  return GetSceneObject().GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
  return GetSceneObject().GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return GetSceneObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return GetSceneObject().GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
  return GetSceneObject().GetComponentInParent<T>();
}

template <class T>
Ref<T> SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->Parent()) {
    if (auto found = t->GetSceneObject().GetComponent<T>()) return found;
  }
  return {};
}

template <class T>
Ref<T> SceneObject::FindObjectOfType(bool includeInactive) {
  Ref<T> found;
  Scene::VisitAllRoots([&](SceneObject& root) {
    root.VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return !found.IsAlive();
    });
    return !found.IsAlive();
  });
  return found;
}

template <class T>
std::vector<Ref<T>> SceneObject::FindObjectsOfType(bool includeInactive) {
  std::vector<Ref<T>> out;
  Scene::VisitAllRoots([&](SceneObject& root) {
    root.VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      o.AppendComponents<T>(out);
      return true;
    });
    return true;
  });
  return out;
}

}  // namespace Engine
