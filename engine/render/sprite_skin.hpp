#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

// Deforms the sprite of the SpriteRenderer on its object by its bone transforms, with the
// sprite's bone weights. Holds the binding only: drawing the deformed mesh is the backend's.
class SpriteSkin : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  Ref<Transform> rootBone;
  std::vector<Ref<Transform>> boneTransforms;
  // Bind again to the bones by name when the sprite changes.
  bool autoRebind = false;
  // Deform also while the renderer is off screen.
  bool alwaysUpdate = false;
};

}  // namespace Engine
