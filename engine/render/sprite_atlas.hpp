#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.hpp"
#include "engine/registry/type_registry.hpp"  // Json
#include "engine/render/sprite.hpp"

namespace Engine {

// A sprite sheet: one texture cut into named sprites. Loaded from a small JSON file
//   { "texture": "hero.png", "sprites": { "idle": { "rect": [x, y, w, h], "pivot": [0.5, 0.5], "ppu": 100 } } }
// where the texture path is relative to the sheet's folder and rects are texture pixels from the
// lower-left corner. Its sprites are addressed as "sheet[idle]".
class SpriteAtlas : public Asset {
 public:
  const std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Sprites() const { return sprites_; }
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  std::shared_ptr<Asset> FindSubAsset(std::string_view name) const override { return GetSprite(name); }

  // Parses a sheet; null with `error` ("file: /json/path: what") on any fault.
  static std::shared_ptr<SpriteAtlas> Parse(const Json& json, const std::string& file, std::string& error);

 private:
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace Engine
