#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"

namespace VisualFlow::Conditions {

// A rule of a level script, asked as often as a wait likes; it keeps no state between calls.
// A missing field is a failure of Check (NullReferenceException), which the asking wait passes up.
class VisualCondition : public Engine::Component {
 public:
  virtual bool Check() = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

class AlwaysTrue : public VisualCondition {
 public:
  bool Check() override { return true; }
};

class AlwaysFalse : public VisualCondition {
 public:
  bool Check() override { return false; }
};

class Invert : public VisualCondition {
 public:
  bool Check() override;

  Engine::Ref<VisualCondition> condition;
};

// True when every listed object has its own active flag on (its parents do not count).
class IsSceneObjectActive : public VisualCondition {
 public:
  bool Check() override;

  std::vector<Engine::Ref<Engine::SceneObject>> sceneObjects;
};

}  // namespace VisualFlow::Conditions
