#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"

namespace Engine {

// Base of everything Engine::Assets loads. An unloaded asset tests false through its Refs; memory
// held elsewhere stays valid.
class Asset : public Object {
 public:
  // Content-relative path of the file the asset came from (empty for assets made in code).
  const std::string& Path() const { return path_; }
  // The path or address it was loaded by ("ui/icons[Star]" for a sub-asset); data that refers to
  // the asset writes this back. Empty for assets made in code.
  const std::string& Address() const { return address_; }
  // Named part of a container asset ("Atlas[Sprite]"); null when there is none.
  virtual std::shared_ptr<Asset> FindSubAsset(std::string_view /*name*/) const { return nullptr; }
  bool IsUnloaded() const { return IsDestroyed(); }

 private:
  friend class Assets;
  friend class AssetsModule;
  void MarkUnloaded() { MarkDestroyed(); }
  std::string path_;
  std::string address_;
};

// A file's text, as read.
class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace Engine
