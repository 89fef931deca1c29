#pragma once
#include <vector>

#include "engine/math/vector.hpp"

namespace Games::Hint {

// A step whose goal the older path hint can show: a read-only list of world points. Kept apart
// from the level-scripting framework's IPathHint, which its own hints read.
class IPathHintable {
 public:
  virtual ~IPathHintable() = default;
  virtual const std::vector<Engine::Vector3>& Path() const = 0;
};

}  // namespace Games::Hint
