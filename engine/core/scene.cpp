/*
 * Holds a scene's root objects in order and shares their ownership. The static functions go
 * through the current World, which supplies the active and persistent scenes. Adding or removing a
 * root changes only the list; the caller updates the object's own scene pointer.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/core/world.hpp"

namespace Engine {

Scene::Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
Scene::~Scene() = default;

std::vector<Ref<SceneObject>> Scene::GetRootObjects() const {
  std::vector<Ref<SceneObject>> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.emplace_back(r);
  return out;
}

void Scene::DestroyAllImmediate() {
  // Destroying a root removes it from roots_; take them all first so that is not a search each.
  auto roots = std::move(roots_);
  roots_.clear();
  // The local list keeps each root alive during its destruction; its RemoveRoot call then finds
  // nothing, which is harmless.
  for (auto& r : roots) Player::CurrentWorld().DestroyNow(*r);
}

Scene& Scene::Active() { return Player::CurrentWorld().ActiveScene(); }
Scene& Scene::Persistent() { return Player::CurrentWorld().PersistentScene(); }

void Scene::VisitAllRoots(const std::function<bool(SceneObject&)>& visit) {
  auto& world = Player::CurrentWorld();
  for (Scene* scene : {&world.ActiveScene(), &world.PersistentScene()}) {
    // A copy, so a visit that adds or removes roots leaves the walk whole.
    ScratchVector<std::shared_ptr<SceneObject>> roots;
    roots->assign(scene->roots_.begin(), scene->roots_.end());
    for (auto& r : *roots)
      if (!r->IsDestroyed() && !visit(*r)) return;
  }
}

// A negative or too large index appends: with three roots, 3 appends and 1 inserts before the
// second.
void Scene::AddRoot(std::shared_ptr<SceneObject> root, int index) {
  if (index < 0 || index >= static_cast<int>(roots_.size()))
    roots_.push_back(std::move(root));
  else
    roots_.insert(roots_.begin() + index, std::move(root));
}

std::shared_ptr<SceneObject> Scene::RemoveRoot(SceneObject* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
  if (it == roots_.end()) return nullptr;
  // Copied before the erase, so the root survives while the caller moves it to another scene.
  auto held = *it;
  roots_.erase(it);
  return held;
}

int Scene::RootIndex(const SceneObject* root) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == root) return static_cast<int>(i);
  return -1;
}

}  // namespace Engine
