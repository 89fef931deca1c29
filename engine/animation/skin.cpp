/*
 * Keeps attachments in an ordered map keyed by slot index and name, beside a list of bone indices
 * without repeats. Lookups and removals search with a string view, and storing under a name builds
 * the string key.
 */
#include "engine/animation/skin.hpp"

#include <algorithm>

namespace Engine {

void Skin::SetAttachment(int slotIndex, std::string_view name, std::shared_ptr<Attachment> attachment) {
  if (!attachment) {
    RemoveAttachment(slotIndex, name);
    return;
  }
  attachments_[Key(slotIndex, std::string(name))] = std::move(attachment);
}

std::shared_ptr<Attachment> Skin::GetAttachment(int slotIndex, std::string_view name) const {
  auto it = attachments_.find(KeyView(slotIndex, name));
  return it == attachments_.end() ? nullptr : it->second;
}

void Skin::RemoveAttachment(int slotIndex, std::string_view name) {
  auto it = attachments_.find(KeyView(slotIndex, name));
  if (it != attachments_.end()) attachments_.erase(it);
}

void Skin::AddSkin(const Skin& other) {
  if (&other == this) return;
  for (int bone : other.bones_) AddBone(bone);
  // Copies the pointers, so both skins share the same Attachment objects and a change made through
  // one shows in the other.
  for (const auto& [key, attachment] : other.attachments_) attachments_[key] = attachment;
}

std::vector<SkinEntry> Skin::GetAttachments() const {
  std::vector<SkinEntry> out;
  out.reserve(attachments_.size());
  // The map's order carries over: (0, "b") comes before (1, "a").
  for (const auto& [key, attachment] : attachments_) out.push_back({key.first, key.second, attachment});
  return out;
}

void Skin::Clear() {
  attachments_.clear();
  bones_.clear();
}

void Skin::AddBone(int boneIndex) {
  // A linear search keeps the order of adding, which a sorted set would lose.
  if (std::find(bones_.begin(), bones_.end(), boneIndex) == bones_.end()) bones_.push_back(boneIndex);
}

}  // namespace Engine
