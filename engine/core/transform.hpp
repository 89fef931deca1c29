#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

enum class Space { World, Self };

class RectTransform;

namespace TweenDetail {
struct PoseWriter;
}

// Position, rotation and scale relative to the parent, and the ordered children. A parent owns its
// children's objects; `Parent()` is a plain link that is cleared whenever the child leaves.
class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  bool WantsFrameSteps() const override { return false; }

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    PoseChanged();
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    PoseChanged();
  }

  // Without a parent the world position is the local one; that case stays inline for the hot
  // paths (tweens move thousands of root transforms a frame).
  Vector3 Position() const { return parent_ ? PositionUnderParent() : localPosition_; }
  void SetPosition(const Vector3& world) {
    if (parent_) {
      SetPositionUnderParent(world);
      return;
    }
    localPosition_ = world;
    PoseChanged();
  }
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 LossyScale() const;

  // Euler angles in degrees, each read back in [0, 360).
  Vector3 EulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  Vector3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  Vector3 Forward() const;
  Vector3 Right() const;
  Vector3 Up() const;

  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  // Under an unturned root (the usual container of a level's objects) the mapping is a
  // subtraction, inline so that a world-space write under such a parent pays no call for it.
  [[gnu::always_inline]] Vector3 InverseTransformPoint(const Vector3& world) const {
    if (!parent_ && IsUnturned(localRotation_, localScale_)) {
      const Vector3 d = world - localPosition_;
      if (RotatesToItself(d)) return d;
    }
    return InverseTransformPointOnAnyLevel(world);
  }
  Vector3 TransformDirection(const Vector3& local) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& world) const;
  Vector3 TransformVector(const Vector3& local) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& world) const;

  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Transform* Parent() const { return parent_; }
  Ref<Transform> ParentRef() const;
  // Moves this transform under `parent` (null: to the root of its scene). With worldPositionStays
  // the world pose is kept; otherwise the local pose is.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;  // throws std::out_of_range
  Ref<Transform> GetChildRef(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by "a/b/c" path of names; null when a step is missing.
  Transform* Find(std::string_view path) const;
  Ref<Transform> FindRef(std::string_view path) const;
  void DetachChildren();

  // This transform as a RectTransform, or null: a flag set at construction, not a dynamic_cast
  // (UI layout asks its parent's size on every anchored write).
  inline RectTransform* AsRect();
  inline const RectTransform* AsRect() const;

  // For systems that keep raw pointers to transforms in a hot loop (the tween fast path): a
  // watched transform counts its destruction in WatchedDeaths(), so such a loop reads every
  // destroyed flag only in frames where something it watches may have died.
  void WatchDestruction() { watched_ = true; }
  static uint64_t WatchedDeaths() { return watchedDeaths_; }

  // Change tracking for systems that mirror world poses (the physics sync): every change of a
  // local pose or of the parent stamps the transform with the pose clock. A reader takes
  // AdvancePoseClock() when it copies poses; a transform whose WorldPoseStamp() is at most that
  // value has the world pose the reader copied. Stamping is a load and a store, no counting.
  static uint64_t AdvancePoseClock() { return poseClock_++; }
  // The latest stamp of this transform and its ancestors.
  uint64_t WorldPoseStamp() const {
    uint64_t stamp = poseStamp_;
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->poseStamp_);
    return stamp;
  }

 protected:
  // Empty here and in RectTransform: the tween fast path writes the pose of exact Transforms and
  // RectTransforms without calling it (TweenDetail::PoseWriter), so a body added to either must
  // also end that shortcut.
  virtual void OnPoseChanged() {}
  virtual void OnParentChanged() {}
  void PoseChanged() {
    StampPose();
    OnPoseChanged();
  }
  void StampPose() { poseStamp_ = poseClock_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class World;
  friend class RectTransform;
  friend struct TweenDetail::PoseWriter;

  // Four lanes compared at once: a child's world write asks both questions of its parent every
  // frame, and as one compare and branch per component they were most of that write's work.
  using Lanes = float __attribute__((vector_size(16)));
  using LaneBits = uint32_t __attribute__((vector_size(16)));
  static bool AllLanes(LaneBits m) {
    uint64_t lo = 0, hi = 0;
    std::memcpy(&lo, &m, 8);
    std::memcpy(&hi, reinterpret_cast<const char*>(&m) + 8, 8);
    return (lo & hi) == ~uint64_t{0};
  }
  // A level that neither turns nor scales: its rotation is exactly the identity and its scale
  // exactly one, as most containers' are (zeros of either sign, as == counts them).
  static bool IsUnturned(const Quaternion& q, const Vector3& scale) {
    const Lanes rotation = {q.x, q.y, q.z, q.w};
    const Lanes size = {scale.x, scale.y, scale.z, 1.0f};
    return AllLanes(reinterpret_cast<LaneBits>((rotation == Lanes{0.0f, 0.0f, 0.0f, 1.0f}) &
                                               (size == Lanes{1.0f, 1.0f, 1.0f, 1.0f})));
  }
  // Rotating by the identity adds only zeros, which leaves a finite non-zero component exactly as
  // it is; a zero component may change sign there, so a vector with one takes the general road.
  // A component is such when its magnitude's bits are above zero's and below infinity's.
  static bool RotatesToItself(const Vector3& v) {
    const Lanes lanes = {v.x, v.y, v.z, 1.0f};
    const LaneBits magnitude = reinterpret_cast<LaneBits>(lanes) & 0x7fffffffu;
    return AllLanes(reinterpret_cast<LaneBits>(magnitude - 1u < 0x7f7fffffu));
  }
  Vector3 InverseTransformPointOnAnyLevel(const Vector3& world) const;

  void CopyHierarchyFrom(Transform& other);
  Vector3 PositionUnderParent() const;
  void SetPositionUnderParent(const Vector3& world);

  // The parent link sits next to the position: a tween frame reads one and writes the other for
  // thousands of transforms, and this keeps both on one cache line as often as it can.
  Transform* parent_ = nullptr;
  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  bool watched_ = false;
  bool rect_ = false;  // a RectTransform (see AsRect)
  uint64_t poseStamp_ = poseClock_;
  std::vector<std::shared_ptr<SceneObject>> children_;
  // Only ever grows; main thread.
  inline static uint64_t watchedDeaths_ = 0;
  // Starts at 1 so a reader that has seen nothing yet (0) treats every transform as changed.
  inline static uint64_t poseClock_ = 1;
  void MarkDestroyedTransform() {
    MarkDestroyed();
    if (watched_) ++watchedDeaths_;
  }
};

// Layout box of a UI object inside its parent's rectangle. anchoredPosition is the pivot's offset
// from the anchor reference point; the local position is kept in step with it.
class RectTransform : public Transform {
  friend struct TweenDetail::PoseWriter;

 public:
  RectTransform() { rect_ = true; }
  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const Vector2& v);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const Vector2& v);
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(const Vector2& v);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const Vector2& v);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vector2& v);
  Vector2 OffsetMin() const;
  void SetOffsetMin(const Vector2& v);
  Vector2 OffsetMax() const;
  void SetOffsetMax(const Vector2& v);

  // The rectangle in local space: x, y of the lower-left corner relative to the pivot, and size.
  struct LocalRect {
    float x, y, width, height;
  };
  LocalRect Rect() const;
  Vector2 Size() const;
  // Corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  // Whether a world point (z ignored) falls inside the rectangle.
  bool ContainsWorldPoint(const Vector3& world) const;

 private:
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  // The lower-left corner of a rectangle of `size` around this pivot (Rect's x and y).
  Vector2 LowerLeft(const Vector2& size) const { return Vector2(-pivot_.x * size.x, -pivot_.y * size.y); }
  // The local position that puts the pivot at anchored position v.
  Vector3 AnchoredToLocal(const Vector2& v) const { return Vector3(AnchorReference() + v, LocalPosition().z); }
  void SetKeepingAnchoredPosition(Vector2& field, const Vector2& v);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
};

inline RectTransform* Transform::AsRect() { return rect_ ? static_cast<RectTransform*>(this) : nullptr; }
inline const RectTransform* Transform::AsRect() const {
  return rect_ ? static_cast<const RectTransform*>(this) : nullptr;
}

}  // namespace Engine
