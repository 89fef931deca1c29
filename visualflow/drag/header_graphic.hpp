#pragma once
#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/bounds.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"

namespace VisualFlow::Drag {

// A visual shown over an item while it is held. Every header starts hidden: its creation step
// takes its pivot and hides it.
class BaseHeaderGraphic : public Engine::Component {
 public:
  // Optional pivot; else the header's own transform.
  Engine::Ref<Engine::Transform> customPivot;
  // The pivot in use, taken at creation.
  Engine::Ref<Engine::Transform> trans;

  virtual Engine::Bounds GraphicBounds() const = 0;
  virtual void SetActive(bool active) = 0;
  // The pivot's world position.
  Engine::Vector3 Center() const;

 protected:
  void Awake() override;
  bool WantsFrameSteps() const override { return false; }
};

// Hides and shows by switching its whole object.
class MeshHeader : public BaseHeaderGraphic {
 public:
  Engine::Ref<Engine::MeshRenderer> meshRenderer;

  Engine::Bounds GraphicBounds() const override;
  void SetActive(bool active) override;
};

// Hides and shows by its renderer's enabled flag; the object stays active.
class SpriteHeader : public BaseHeaderGraphic {
 public:
  Engine::Ref<Engine::SpriteRenderer> spriteRenderer;

  Engine::Bounds GraphicBounds() const override;
  void SetActive(bool active) override;
};

}  // namespace VisualFlow::Drag
