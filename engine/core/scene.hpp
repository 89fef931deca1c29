#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace Engine {

class SceneObject;

// A loaded scene: its root objects in order. The engine keeps the active scene and the scene of
// objects kept across scene loads; scene loading replaces the former.
class Scene {
 public:
  Scene(std::string name, int handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  size_t RootCount() const { return roots_.size(); }
  std::vector<Ref<SceneObject>> GetRootObjects() const;

  // Destroys every root at once (scene unload and engine reset).
  void DestroyAllImmediate();

  static Scene& Active();
  static Scene& Persistent();
  // Visits the roots of the active scene, then of the persistent scene; stops when visit returns false.
  static void VisitAllRoots(const std::function<bool(SceneObject&)>& visit);
  // The place of a root among this scene's roots; -1 when it is not one of them.
  int RootIndex(const SceneObject* root) const;

 private:
  friend class SceneObject;
  friend class Transform;
  friend class World;
  void AddRoot(std::shared_ptr<SceneObject> root, int index = -1);
  std::shared_ptr<SceneObject> RemoveRoot(SceneObject* root);

  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<std::shared_ptr<SceneObject>> roots_;
};

}  // namespace Engine
