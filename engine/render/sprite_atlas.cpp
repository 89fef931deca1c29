/*
 * Builds a sheet's sprites from parsed JSON, all or nothing: the first fault returns null and the
 * half-built atlas is dropped. Parse checks the top-level keys, loads the texture, then reads and
 * checks each entry before making its sprite, so the sprites share one texture object. ReadScope
 * objects follow the descent into the JSON, so an error has to be raised while the scopes of the
 * faulty key are still open.
 */
#include "engine/render/sprite_atlas.hpp"

#include <string>

#include "engine/assets/assets.hpp"
#include "engine/registry/field_codec.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

namespace {

// Checked here rather than in Sprite::Create so a bad sheet entry reports its own JSON path.
bool RectFits(const Texture2D& texture, const Rect& rect) {
  // Touching the far edge is allowed: on a texture 128 pixels wide, x 96 with width 32 ends at 128
  // and fits, while x 97 does not. A NaN fails the comparisons and is refused too.
  return rect.width > 0.0f && rect.height > 0.0f && rect.x >= 0.0f && rect.y >= 0.0f &&
         rect.XMax() <= static_cast<float>(texture.Width()) && rect.YMax() <= static_cast<float>(texture.Height());
}

}  // namespace

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const Json& json, const std::string& file, std::string& error) {
  ReadContext ctx(file);
  auto fail = [&](std::string_view message) -> std::shared_ptr<SpriteAtlas> {
    ctx.Fail(message);
    error = ctx.Error();
    return nullptr;
  };
  if (!json.is_object()) return fail("expected a sprite sheet {\"texture\", \"sprites\"}");
  // Done before the texture is loaded, so a misspelt key is reported as such and costs no image
  // load.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "texture" && it.key() != "sprites") {
      ReadScope scope(ctx, it.key());
      return fail("unknown key of a sprite sheet");
    }
  std::shared_ptr<Texture2D> texture;
  {
    ReadScope scope(ctx, "texture");
    if (!json.contains("texture") || !json["texture"].is_string()) return fail("expected the sheet's texture path");
    // Relative to the sheet's folder; Assets confines the result to the content root.
    const auto path = (std::filesystem::path(file).parent_path() / json["texture"].get<std::string>()).generic_string();
    std::string loadError;
    // The cast gives null both for a failed load and for an asset of another type; an empty
    // loadError marks the second case.
    texture = std::dynamic_pointer_cast<Texture2D>(Assets::LoadQuiet(typeid(Texture2D), path, loadError));
    if (!texture) return fail(loadError.empty() ? "texture '" + path + "' is not an image" : loadError);
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  ReadScope spritesScope(ctx, "sprites");
  if (!json.contains("sprites") || !json["sprites"].is_object()) return fail("expected an object of named sprites");
  for (auto it = json["sprites"].begin(); it != json["sprites"].end(); ++it) {
    ReadScope scope(ctx, it.key());
    const Json& entry = it.value();
    if (!entry.is_object()) return fail("expected a sprite {\"rect\", \"pivot\", \"ppu\"}");
    float rect[4] = {0, 0, 0, 0};
    Vector2 pivot(0.5f);
    float ppu = 100.0f;
    for (auto key = entry.begin(); key != entry.end(); ++key) {
      ReadScope keyScope(ctx, key.key());
      bool ok = false;
      if (key.key() == "rect")
        ok = Detail::ReadFloatArray(key.value(), rect, 4, ctx, "a rect [x, y, width, height]");
      else if (key.key() == "pivot")
        ok = FieldCodec<Vector2>::Read(key.value(), pivot, ctx);
      else if (key.key() == "ppu")
        ok = FieldCodec<float>::Read(key.value(), ppu, ctx);
      else
        ok = ctx.Fail("unknown key of a sprite");
      // ctx already holds the reader's message, so it is copied out rather than replaced through
      // fail.
      if (!ok) {
        error = ctx.Error();
        return nullptr;
      }
    }
    // Without this test a missing rect would keep its zero default and be reported as lying
    // outside the texture.
    if (!entry.contains("rect")) return fail("expected the sprite's rect");
    const Rect r(rect[0], rect[1], rect[2], rect[3]);
    if (!RectFits(*texture, r)) return fail("rect lies outside the texture");
    // Written as a negation so that NaN is refused as well.
    if (!(ppu > 0.0f)) return fail("ppu must be positive");
    auto sprite = Sprite::Create(texture, r, pivot, ppu);
    if (!sprite) return fail("cannot make the sprite");
    sprite->SetName(it.key());
    atlas->sprites_[it.key()] = std::move(sprite);
  }
  return atlas;
}

}  // namespace Engine
