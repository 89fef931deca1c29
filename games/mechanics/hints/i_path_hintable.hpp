#pragma once
#include <vector>

#include "engine/math/vector.hpp"

namespace Games::Mechanics::Hints {

// A step that offers the older path hint a path to show: world points, in order. Distinct from
// the level-scripting framework's IPathHint.
class IPathHintable {
 public:
  virtual ~IPathHintable() = default;
  virtual const std::vector<Engine::Vector3>& Path() const = 0;
};

}  // namespace Games::Mechanics::Hints
