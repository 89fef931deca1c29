#pragma once
#include <memory>
#include <vector>

#include "engine/render/renderer.hpp"

namespace Engine {

// Triangle mesh data.
class Mesh : public Object {
 public:
  static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;

  // Box of the vertices (empty box at the origin without any).
  Bounds GetBounds() const;
  void Clear();
};

// Holds the mesh a MeshRenderer draws.
class MeshFilter : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
 public:
  Bounds LocalBounds() const override;
  bool HasContent() const override;
};

}  // namespace Engine
