/*
 * Measures and empties mesh data, and answers a renderer's bounds and content from its MeshFilter
 * on each call, so nothing is cached.
 */
#include "engine/render/mesh.hpp"

#include "engine/core/scene_object.hpp"

namespace Engine {

Bounds Mesh::GetBounds() const {
  if (vertices.empty()) return {};
  // Starting at the first vertex keeps the origin out unless the vertices span it.
  Bounds box(vertices[0], Vector3(0.0f));
  for (const Vector3& v : vertices) box.Encapsulate(v);
  return box;
}

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
}

Bounds MeshRenderer::LocalBounds() const {
  auto filter = GetComponent<MeshFilter>();
  if (!filter || !filter->SharedMesh()) return {};
  return filter->SharedMesh()->GetBounds();
}

bool MeshRenderer::HasContent() const {
  auto filter = GetComponent<MeshFilter>();
  return filter && filter->SharedMesh() && !filter->SharedMesh()->vertices.empty();
}

}  // namespace Engine
