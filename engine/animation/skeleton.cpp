/*
 * Holds the live pose of a skeleton and turns it into skeleton-space matrices. Bones and slots are
 * built in data order, so an index from the data finds the same entry here. Animations and game
 * code write local bone values and slot attachments; the matrices stay as they were until
 * UpdateWorldTransform runs. Attachment names are resolved through the current skin first and the
 * default skin second.
 */
#include "engine/animation/skeleton.hpp"

#include <cmath>
#include <stdexcept>

namespace Engine {

// glm fills the matrix column by column, so a point is scaled, then rotated, then moved. With
// position (5, 0), 90 degrees and scale (2, 1), the point (1, 0) lands on (5, 2).
glm::mat3 Affine2D(const Vector2& position, float degrees, const Vector2& scale) {
  const float radians = degrees * 0.017453292519943295f;
  const float c = std::cos(radians), s = std::sin(radians);
  return glm::mat3(c * scale.x, s * scale.x, 0.0f, -s * scale.y, c * scale.y, 0.0f, position.x, position.y, 1.0f);
}

void Bone::SetToSetupPose() {
  position_ = data_.position;
  rotation_ = data_.rotation;
  scale_ = data_.scale;
}

void Slot::SetAttachment(std::shared_ptr<Attachment> attachment, std::string name) {
  attachment_ = std::move(attachment);
  // Tests the member, as the parameter has been moved from. Clearing the name with a null
  // attachment keeps the rule that a slot showing nothing has an empty name.
  attachmentName_ = attachment_ ? std::move(name) : std::string();
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("Skeleton: no skeleton data");
  for (const BoneData& bone : data_->Bones()) bones_.push_back(std::make_shared<Bone>(bone));
  for (const SlotData& slot : data_->Slots()) slots_.push_back(std::make_shared<Slot>(slot));
  // Needs the slots in place, and the world update after it needs the bones. No skin is set yet,
  // so attachments come from the default skin.
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::BoneAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < bones_.size() ? bones_[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
}

Slot* Skeleton::SlotAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < slots_.size() ? slots_[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
}

std::shared_ptr<Bone> Skeleton::FindBone(std::string_view name) const {
  for (const auto& bone : bones_)
    if (bone->Data().name == name) return bone;
  return nullptr;
}

std::shared_ptr<Slot> Skeleton::FindSlot(std::string_view name) const {
  for (const auto& slot : slots_)
    if (slot->Data().name == name) return slot;
  return nullptr;
}

void Skeleton::SetSkin(std::shared_ptr<Skin> skin) {
  // Setting the current skin again changes nothing, even in slots whose attachment was changed
  // since.
  if (skin == skin_) return;
  if (skin) {
    for (const auto& slot : slots_) {
      const int index = slot->Data().index;
      const std::string& name = skin_ ? slot->AttachmentName() : slot->Data().attachmentName;
      if (name.empty()) continue;
      // A slot for which the new skin has no such attachment keeps the one it shows.
      if (auto attachment = skin->GetAttachment(index, name)) slot->SetAttachment(std::move(attachment), name);
    }
  }
  skin_ = std::move(skin);
}

void Skeleton::SetSkin(std::string_view name) {
  auto skin = data_->FindSkin(name);
  if (!skin) throw std::invalid_argument("Skin not found: " + std::string(name));
  SetSkin(std::move(skin));
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  if (name.empty()) return nullptr;
  if (skin_)
    if (auto found = skin_->GetAttachment(slotIndex, name)) return found;
  if (auto fallback = data_->DefaultSkin()) return fallback->GetAttachment(slotIndex, name);
  return nullptr;
}

void Skeleton::SetAttachment(int slotIndex, std::string_view name) {
  Slot* slot = SlotAt(slotIndex);
  if (!slot) return;
  // Null for an empty or unknown name, which then clears the slot below.
  auto attachment = GetAttachment(slotIndex, name);
  // Animations set the same attachment every frame: no copy of the name then.
  if (attachment == slot->GetAttachment() && (!attachment || slot->AttachmentName() == name)) return;
  slot->SetAttachment(std::move(attachment), std::string(name));
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (const auto& bone : bones_) bone->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (const auto& slot : slots_) {
    slot->SetColor(slot->Data().color);
    SetAttachment(slot->Data().index, slot->Data().attachmentName);
  }
}

void Skeleton::UpdateWorldTransform() {
  for (int index : data_->BoneOrder()) {
    Bone& bone = *bones_[static_cast<std::size_t>(index)];
    const glm::mat3 local = Affine2D(bone.position_, bone.rotation_, bone.scale_);
    const Bone* parent = BoneAt(bone.ParentIndex());
    // The parent's matrix must already be this update's, hence the walk in bone order. A parent at
    // (10, 0) turned 90 degrees puts a child at local (3, 0) on (10, 3).
    bone.world_ = parent ? parent->world_ * local : local;
  }
}

}  // namespace Engine
