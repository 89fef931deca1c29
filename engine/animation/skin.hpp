#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/vector.hpp"

namespace Engine {

class Sprite;

// What a slot shows: a sprite placed relative to the slot's bone. The sprite is looked up by
// `spritePath` when the skeleton file is loaded; without one (or when it failed to load) the
// attachment draws nothing but still counts for skins and poses.
struct Attachment {
  std::string name;
  std::string spritePath;
  std::shared_ptr<Sprite> sprite;
  Vector2 position{0.0f};
  float rotation = 0.0f;  // degrees, counter-clockwise
  Vector2 scale{1.0f};
};

// One entry of a skin: the attachment stored under (slot index, name).
struct SkinEntry {
  int slotIndex = 0;
  std::string name;
  std::shared_ptr<Attachment> attachment;
};

// A named set of attachments keyed by (slot index, attachment name), plus the bones the skin
// needs. Skins are layered by key: adding a skin replaces the entries it shares with this one.
class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // A null attachment removes the entry.
  void SetAttachment(int slotIndex, std::string_view name, std::shared_ptr<Attachment> attachment);
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, std::string_view name) const;
  void RemoveAttachment(int slotIndex, std::string_view name);
  // Takes in every attachment of `other` (an entry with the same key is replaced by other's) and
  // the bones this skin lacks. Adding a skin into itself changes nothing.
  void AddSkin(const Skin& other);
  // Every entry, ordered by slot index, then name.
  std::vector<SkinEntry> GetAttachments() const;
  std::size_t AttachmentCount() const { return attachments_.size(); }
  void Clear();

  // Indices of the bones the skin needs (kept in the order they were added, without repeats).
  const std::vector<int>& Bones() const { return bones_; }
  void AddBone(int boneIndex);

 private:
  using Key = std::pair<int, std::string>;
  using KeyView = std::pair<int, std::string_view>;
  // Transparent, so a lookup by a view makes no string (animations look attachments up per frame).
  struct KeyLess {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.first, k.second}; }
    static KeyView View(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a) < View(b);
    }
  };
  std::string name_;
  std::map<Key, std::shared_ptr<Attachment>, KeyLess> attachments_;
  std::vector<int> bones_;
};

}  // namespace Engine
