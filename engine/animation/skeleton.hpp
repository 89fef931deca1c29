#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/skeleton_data.hpp"
#include "engine/animation/skin.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

// The 2D affine map of a position, a counter-clockwise rotation in degrees and a scale (columns:
// x axis, y axis, translation), as bones and attachments place themselves.
glm::mat3 Affine2D(const Vector2& position, float degrees, const Vector2& scale);

// A bone of a live skeleton: its local transform (what animations and game code set) and the
// skeleton-space transform computed from it by Skeleton::UpdateWorldTransform.
class Bone {
 public:
  explicit Bone(const BoneData& data) : data_(data) { SetToSetupPose(); }

  const BoneData& Data() const { return data_; }
  int ParentIndex() const { return data_.parent; }

  Vector2 LocalPosition() const { return position_; }
  void SetLocalPosition(const Vector2& position) { position_ = position; }
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }
  Vector2 Scale() const { return scale_; }
  void SetScale(const Vector2& scale) { scale_ = scale; }
  void SetToSetupPose();

  // Skeleton space (the skeleton component's local space), as of the last world update.
  Vector2 WorldPosition() const { return {world_[2][0], world_[2][1]}; }
  // Columns: x axis, y axis, translation.
  const glm::mat3& WorldMatrix() const { return world_; }

 private:
  friend class Skeleton;
  BoneData data_;  // a copy: a bone held by game code may outlive its skeleton's data
  Vector2 position_{0.0f};
  float rotation_ = 0.0f;
  Vector2 scale_{1.0f};
  glm::mat3 world_{1.0f};
};

class Slot {
 public:
  explicit Slot(const SlotData& data) : data_(data), color_(data.color) {}

  const SlotData& Data() const { return data_; }
  int BoneIndex() const { return data_.bone; }
  const std::shared_ptr<Attachment>& GetAttachment() const { return attachment_; }
  // The name the slot shows under; empty when it shows nothing.
  const std::string& AttachmentName() const { return attachmentName_; }
  void SetAttachment(std::shared_ptr<Attachment> attachment, std::string name);
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

 private:
  SlotData data_;
  Color color_;
  std::shared_ptr<Attachment> attachment_;
  std::string attachmentName_;
};

// A posable instance of skeleton data: bones, slots, the current skin and a colour. Holds its
// data alive. Attachments are looked up in the current skin, then in the data's default skin.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& Data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }
  const std::vector<std::shared_ptr<Bone>>& Bones() const { return bones_; }
  const std::vector<std::shared_ptr<Slot>>& Slots() const { return slots_; }
  Bone* BoneAt(int index) const;
  Slot* SlotAt(int index) const;
  // Null when there is no bone or slot of that name.
  std::shared_ptr<Bone> FindBone(std::string_view name) const;
  std::shared_ptr<Slot> FindSlot(std::string_view name) const;

  const std::shared_ptr<Skin>& GetSkin() const { return skin_; }
  // Slots that show an attachment take the new skin's attachment of the same name (when it has
  // one); with no skin before, every slot takes its setup attachment from the new skin. Null
  // leaves only the default skin.
  void SetSkin(std::shared_ptr<Skin> skin);
  // Throws std::invalid_argument for a name the data lacks.
  void SetSkin(std::string_view name);

  // From the current skin, then the default skin; null when neither has it.
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, std::string_view name) const;
  // Shows the named attachment in a slot (empty: nothing; a name no skin has: nothing).
  void SetAttachment(int slotIndex, std::string_view name);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  // Skeleton-space transforms of every bone from the local values, parents first.
  void UpdateWorldTransform();

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<Bone>> bones_;
  std::vector<std::shared_ptr<Slot>> slots_;
  std::shared_ptr<Skin> skin_;
  Color color_ = Color::white;
};

}  // namespace Engine
