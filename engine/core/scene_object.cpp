#include "engine/core/scene_object.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/core/world.hpp"

namespace Engine {

SceneObject::SceneObject(std::string name, bool /*rect*/) { SetName(std::move(name)); }
SceneObject::~SceneObject() = default;

std::shared_ptr<SceneObject> SceneObject::Make(std::string name, bool rect) {
  auto object = std::shared_ptr<SceneObject>(new SceneObject(std::move(name), rect));
  std::shared_ptr<Transform> transform =
      rect ? std::static_pointer_cast<Transform>(std::make_shared<RectTransform>()) : std::make_shared<Transform>();
  transform->owner_ = object;
  // The transform holds its object weakly-by-convention: its owner_ is dropped at destruction
  // so the object -> transform -> object cycle never outlives the object.
  object->transform_ = transform.get();
  object->components_.push_back(std::move(transform));
  return object;
}

Ref<SceneObject> SceneObject::Create(std::string name) { return Create(std::move(name), nullptr, true); }

Ref<SceneObject> SceneObject::Create(std::string name, Transform* parent, bool active) {
  if (parent && parent->IsDestroyed()) {
    // It would hang off a tree that no scene holds, outside every query and every destroy.
    Log::Error("Cannot create '" + name + "' under a destroyed parent.");
    return {};
  }
  auto object = Make(std::move(name), false);
  object->activeSelf_ = active;
  Ref<SceneObject> ref(object);
  if (parent) {
    parent->children_.push_back(object);
    object->transform_->parent_ = parent;
    object->SetSceneRecursive(parent->GetSceneObject().scene_);
    object->transform_->OnParentChanged();
    object->UpdateActiveInHierarchy(parent->GetSceneObject().activeInHierarchy_);
  } else {
    Scene& scene = Player::CurrentWorld().ActiveScene();
    scene.AddRoot(object);
    object->SetSceneRecursive(&scene);
    object->UpdateActiveInHierarchy(true);
  }
  return ref;
}

Ref<SceneObject> SceneObject::CreateUI(std::string name, Transform* parent, bool active) {
  auto ref = Create(std::move(name), parent, false);
  if (!ref) return ref;
  ref->UseRectTransform();
  ref->SetActive(active);
  return ref;
}

Ref<Transform> SceneObject::TransformRef() const {
  return Ref<Transform>(std::weak_ptr<Object>(components_.front()), transform_);
}

void SceneObject::SetActive(bool active) {
  if (IsDestroyed() || activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_->parent_;
  bool parentActive = parent ? parent->GetSceneObject().activeInHierarchy_ : true;
  UpdateActiveInHierarchy(parentActive);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  if (now)
    Activate();
  else
    Deactivate();
}

// The whole subtree turns active first and the callbacks run afterwards, so a parent's Awake
// already finds its children (and their components) active, as the engine's users expect.
void SceneObject::MarkActive(SceneObject& o, std::vector<SceneObject*>& changed) {
  StructureChanged();
  o.activeInHierarchy_ = true;
  changed.push_back(&o);
  for (auto& child : o.transform_->children_)
    if (child->activeSelf_ && !child->activeInHierarchy_) MarkActive(*child, changed);
}

void SceneObject::MarkInactive(SceneObject& o, std::vector<std::pair<SceneObject*, Component*>>& changed) {
  StructureChanged();
  o.activeInHierarchy_ = false;
  changed.emplace_back(&o, nullptr);
  for (const auto& c : o.components_) changed.emplace_back(&o, c.get());
  for (auto& child : o.transform_->children_)
    if (child->activeInHierarchy_) MarkInactive(*child, changed);
}

// The lists are borrowed scratch (callbacks may switch other objects, which borrow the next
// level), so a pooled object switched on and off every spawn allocates nothing. They hold plain
// pointers: the open KeepRetired keeps whatever a callback destroys until the switch returns.
void SceneObject::Activate() {
  auto& world = Player::CurrentWorld();
  const World::KeepRetired keep(world);
  ScratchVector<SceneObject*> changed;
  MarkActive(*this, *changed);
  for (SceneObject* object : *changed) {
    // Index loop: a component's Awake may add components, which run their own callbacks.
    for (size_t i = 0; i < object->components_.size(); ++i) {
      if (object->IsDestroyed() || !object->activeInHierarchy_) break;
      Component* component = object->components_[i].get();
      if (!component->awoken_) world.RunAwake(*component);
      if (object->IsDestroyed() || !object->activeInHierarchy_) break;
      if (component->enabled_ && !component->enabledCalled_ && !component->IsDestroyed()) world.RunEnable(*component);
    }
  }
}

void SceneObject::Deactivate() {
  auto& world = Player::CurrentWorld();
  const World::KeepRetired keep(world);
  // Each object, then its components as they were when it was switched off: a component added
  // since sits on an object that is off and was never enabled, and one destroyed since reads as
  // not enabled (its memory kept by the scope).
  ScratchVector<std::pair<SceneObject*, Component*>> changed;
  MarkInactive(*this, *changed);
  bool skip = false;
  for (const auto& [object, component] : *changed) {
    if (!component) {
      skip = object->activeInHierarchy_;  // switched back on by an earlier callback
      continue;
    }
    if (!skip && component->enabledCalled_) world.RunDisable(*component);
  }
}

Ref<Component> SceneObject::AddComponent(std::shared_ptr<Component> component) {
  if (!component || !AttachComponent(component)) return {};
  return Ref<Component>(component);
}

// The caller's shared_ptr keeps the component, and `self` this object, alive while Awake and
// OnEnable run: either may destroy both at once.
bool SceneObject::AttachComponent(const std::shared_ptr<Component>& component) {
  if (IsDestroyed()) {
    Log::Error("Cannot add a component to a destroyed scene object.");
    return false;
  }
  if (dynamic_cast<Transform*>(component.get())) {
    Log::Error("A scene object has exactly one Transform; use UseRectTransform to switch its kind.");
    return false;
  }
  auto self = std::static_pointer_cast<SceneObject>(shared_from_this());
  component->owner_ = self;
  components_.push_back(component);
  StructureChanged();
  if (activeInHierarchy_) {
    auto& world = Player::CurrentWorld();
    world.RunAwake(*component);
    if (component->enabled_ && !component->IsDestroyed() && activeInHierarchy_ && !component->enabledCalled_)
      world.RunEnable(*component);
  }
  return !component->IsDestroyed();
}

bool SceneObject::VisitDepthFirst(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const {
  if (IsDestroyed()) return true;
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!visit(*this)) return false;
  for (const auto& child : transform_->children_)
    if (!child->VisitDepthFirst(includeInactive, visit)) return false;
  return true;
}

Ref<SceneObject> SceneObject::Find(std::string_view name) {
  Ref<SceneObject> found;
  Scene::VisitAllRoots([&](SceneObject& root) {
    root.VisitDepthFirst(false, [&](const SceneObject& o) {
      if (o.Name() == name) found = RefTo(const_cast<SceneObject*>(&o));
      return !found.IsAlive();
    });
    return !found.IsAlive();
  });
  return found;
}

Ref<SceneObject> SceneObject::FindWithTag(std::string_view tag) {
  auto all = FindAllWithTag(tag);
  return all.empty() ? Ref<SceneObject>() : all.front();
}

std::vector<Ref<SceneObject>> SceneObject::FindAllWithTag(std::string_view tag) {
  std::vector<Ref<SceneObject>> out;
  Scene::VisitAllRoots([&](SceneObject& root) {
    root.VisitDepthFirst(false, [&](const SceneObject& o) {
      if (o.tag_ == tag) out.push_back(RefTo(const_cast<SceneObject*>(&o)));
      return true;
    });
    return true;
  });
  return out;
}

void SceneObject::DontDestroyOnLoad(const Ref<SceneObject>& target) {
  SceneObject* object = target.TryGet();
  if (!object) return;
  SceneObject* root = &object->transform_->Root().GetSceneObject();
  auto& world = Player::CurrentWorld();
  if (root->scene_ == &world.PersistentScene()) return;
  auto held = root->scene_ ? root->scene_->RemoveRoot(root) : nullptr;
  if (!held) return;
  world.PersistentScene().AddRoot(held);
  root->SetSceneRecursive(&world.PersistentScene());
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : transform_->children_) child->SetSceneRecursive(scene);
}

void SceneObject::UseRectTransform() {
  if (dynamic_cast<RectTransform*>(transform_)) return;
  auto rect = std::make_shared<RectTransform>();
  rect->owner_ = std::static_pointer_cast<SceneObject>(shared_from_this());
  rect->CopyHierarchyFrom(*transform_);
  auto old = components_.front();
  rect->awoken_ = old->awoken_;
  rect->enabledCalled_ = old->enabledCalled_;
  rect->started_ = old->started_;
  Player::CurrentWorld().Unregister(*old);
  old->owner_.reset();
  transform_->MarkDestroyedTransform();
  transform_ = rect.get();
  components_.front() = std::move(rect);
  // A switch or callback running over this object may still read the old transform.
  Player::CurrentWorld().Retire(std::move(old));
}

void SceneObject::OnDestroyRequested() { DestroyTree(); }

void SceneObject::DestroyTree() {
  if (IsDestroyed()) return;
  auto keepAlive = std::static_pointer_cast<SceneObject>(shared_from_this());
  auto& world = Player::CurrentWorld();
  if (activeInHierarchy_) Deactivate();
  // OnDestroy of every awoken component, this object's first, then the children's.
  std::function<void(SceneObject&)> callDestroy = [&](SceneObject& o) {
    auto components = o.components_;
    for (auto& c : components)
      if (c->awoken_ && !c->IsDestroyed()) world.RunDestroyCallback(*c);
    auto children = o.transform_->children_;
    for (auto& child : children) callDestroy(*child);
  };
  callDestroy(*this);
  // Leave the parent or the scene.
  if (Transform* parent = transform_->parent_) {
    auto& siblings = parent->children_;
    std::erase_if(siblings, [this](const auto& c) { return c.get() == this; });
    transform_->parent_ = nullptr;
  } else if (scene_) {
    scene_->RemoveRoot(this);
  }
  // Mark the whole tree destroyed and cut the ownership cycles; the transform stays with its
  // object so late code holding the object's memory can still read it.
  std::function<void(SceneObject&)> tearDown = [&](SceneObject& o) {
    auto children = std::move(o.transform_->children_);
    o.transform_->children_.clear();
    for (auto& child : children) {
      child->transform_->parent_ = nullptr;
      tearDown(*child);
      world.Retire(std::move(child));
    }
    for (auto& c : o.components_) {
      world.Unregister(*c);
      if (c.get() == static_cast<Component*>(o.transform_))
        o.transform_->MarkDestroyedTransform();
      else
        c->MarkDestroyed();
    }
    o.transform_->owner_.reset();
    for (size_t i = 1; i < o.components_.size(); ++i) world.Retire(std::move(o.components_[i]));
    o.components_.resize(1);
    o.MarkDestroyed();
    o.scene_ = nullptr;
  };
  tearDown(*this);
}

}  // namespace Engine
