#pragma once
#include <vector>

#include "engine/math/vector.hpp"

namespace VisualFlow::Actions {

// Marks actions that wait for the player's input. Nothing queries it.
class IMechanic {
 public:
  virtual ~IMechanic() = default;
};

// Marks the composites and waits that shape a script's flow. Nothing queries it.
class IControlFlow {
 public:
  virtual ~IControlFlow() = default;
};

// An action whose run waits, frame by frame, until its trigger is set (from the script through
// CompleteAction, or by its own logic).
class IMultiFrameAction {
 public:
  virtual ~IMultiFrameAction() = default;
  virtual bool CompleteTrigger() const = 0;
  virtual void SetCompleteTrigger(bool complete) = 0;
};

// An action whose goal can be shown as a path of world-space points.
class IPathHint {
 public:
  virtual ~IPathHint() = default;
  virtual std::vector<Engine::Vector3> Path() const = 0;
};

}  // namespace VisualFlow::Actions
