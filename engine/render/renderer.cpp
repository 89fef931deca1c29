/*
 * Keeps the data behind a renderer: its sorting layer, material slots, world box and visibility,
 * plus the local box of a sprite. Materials and ownership flags are two lists of equal length: the
 * shared setters clear a slot's flag, and the getters for own materials copy a slot only while its
 * flag is false. The world box starts from the virtual LocalBounds and feeds the visibility test
 * or the main camera. One engine module holds that test and the default material that sprite
 * renderers share.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sorting_layer.hpp"

namespace Engine {

namespace {

struct RenderState final : IEngineModule {
  std::function<bool(const Bounds&)> visibilityTest;
  std::shared_ptr<Material> spriteDefault;
};

RenderState& State() { return Player::Module<RenderState>(); }

}  // namespace

// Rotation can make any corner the extreme one, so all eight are mapped: a 2 by 2 square turned by
// 45 degrees about z gets a box about 2.83 wide and high.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  Vector3 min = local.Min(), max = local.Max();
  // Starts inside out, so the first corner sets both ends.
  Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks one axis: i = 5 (binary 101) gives max.x, min.y, max.z.
    Vector3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    Vector3 world = Vector3(m * Vector4(corner, 1.0f));
    lo = glm::min(lo, world);
    hi = glm::max(hi, world);
  }
  Bounds out;
  out.SetMinMax(lo, hi);
  return out;
}

void Renderer::SetSortingLayerID(int id) {
  if (!SortingLayer::IsValid(id)) {
    Log::Warning("Renderer: unknown sorting layer id " + std::to_string(id) + "; using Default");
    id = 0;
  }
  sortingLayerId_ = id;
}

std::string Renderer::SortingLayerName() const { return SortingLayer::IDToName(sortingLayerId_); }

void Renderer::SetSortingLayerName(std::string_view name) {
  int id = SortingLayer::NameToID(name);
  // 0 is both the id of Default and the answer for an unknown name, so only the name tells the two
  // apart.
  if (id == 0 && name != "Default") {
    Log::Warning("Renderer: unknown sorting layer \"" + std::string(name) + "\"; using Default");
  }
  sortingLayerId_ = id;
}

int Renderer::SortingLayerValue() const { return SortingLayer::GetLayerValueFromID(sortingLayerId_); }

std::shared_ptr<Material> Renderer::SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    ownsMaterial_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    ownsMaterial_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  ownsMaterial_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::GetMaterial() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!ownsMaterial_[0]) {
    // The copy replaces the slot's entry, so SharedMaterial returns it too from here on.
    materials_[0] = Material::CreateCopy(*materials_[0]);
    ownsMaterial_[0] = true;
  }
  return materials_[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(std::move(material));
  // Has to follow SetSharedMaterial, which makes sure slot 0 exists but clears its flag; otherwise
  // the next GetMaterial would copy the material.
  ownsMaterial_[0] = true;
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    // Empty slots stay null and unowned.
    if (materials_[i] && !ownsMaterial_[i]) {
      materials_[i] = Material::CreateCopy(*materials_[i]);
      ownsMaterial_[i] = true;
    }
  }
  return materials_;
}

Bounds Renderer::GetBounds() const { return TransformBounds(GetTransform().LocalToWorldMatrix(), LocalBounds()); }

bool Renderer::IsVisible() const {
  if (!IsActiveAndEnabled() || !HasContent()) return false;
  auto* state = Player::TryModule<RenderState>();
  if (state && state->visibilityTest) return state->visibilityTest(GetBounds());
  // Without an installed test the main camera decides, by its culling mask and its view.
  Ref<Camera> camera = Camera::Main();
  if (!camera) return true;
  return camera->RendersLayer(GetSceneObject().Layer()) && camera->IsInView(GetBounds());
}

void Renderer::SetVisibilityTest(std::function<bool(const Bounds&)> test) { State().visibilityTest = std::move(test); }

// SpriteRenderer

SpriteRenderer::SpriteRenderer() {
  auto& state = State();
  if (!state.spriteDefault) state.spriteDefault = Material::Create("Sprites/Default");
  SetSharedMaterial(state.spriteDefault);
}

Vector2 SpriteRenderer::Size() const {
  if (drawMode_ == SpriteDrawMode::Simple) return sprite_ ? sprite_->Size() : Vector2(0.0f);
  return size_;
}

Bounds SpriteRenderer::LocalBounds() const {
  if (!sprite_) return {};
  Vector2 pivot = sprite_->PivotNormalized();
  Vector2 size = Size();
  // The box is relative to the pivot: pivot (0, 0) with size (2, 4) puts the centre at (1, 2). A
  // flip mirrors about the pivot, so with flipX the x range 0 to 2 becomes -2 to 0.
  Vector2 center = (Vector2(0.5f) - pivot) * size;
  if (flipX_) center.x = -center.x;
  if (flipY_) center.y = -center.y;
  return Bounds(Vector3(center, 0.0f), Vector3(size, 0.0f));
}

bool SpriteRenderer::HasContent() const { return sprite_ && !sprite_->IsDestroyed(); }

}  // namespace Engine
