/*
 * Matches sprites to renderers by object name and reverses the children of a root, working on the
 * component's public fields. Renderers or a root that no longer resolve are skipped.
 */
#include "kel/inspector/fill_sprite_renderer.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace Kel::Inspector {

namespace {
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // The size test must come first, since std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}
}  // namespace

void FillSpriteRenderer::FillSprites() {
  for (const auto& renderer : spriteRenderers) {
    Engine::SpriteRenderer* target = renderer.TryGet();
    if (!target) continue;
    for (const auto& sprite : sprites) {
      if (sprite && EqualsIgnoreCase(target->GetSceneObject().Name(), sprite->Name())) target->SetSprite(sprite);
    }
  }
}

void FillSpriteRenderer::FlipChildIndex() {
  Engine::Transform* parent = root.TryGet();
  if (!parent) return;
  for (int k = parent->ChildCount() - 1; k >= 0; --k) {
    Engine::Log::Error(std::to_string(k));
    // Moving the current first child to a shrinking index reverses the order: A B C becomes B C A
    // at k=2, then C B A at k=1.
    parent->GetChild(0).SetSiblingIndex(k);
  }
}

}  // namespace Kel::Inspector
