/*
 * Keeps each node's pose relative to its parent and works out world values on demand by walking up
 * the parent chain. Setters for world values convert into the parent's space, store the local
 * value and then report the change through PoseChanged. Objects are held by shared pointers in
 * their parent's child list or the scene's root list, while the link up to the parent is a raw
 * pointer, so reparenting has to change both sides together. RectTransform adds a layout on top:
 * anchors, pivot and size delta are resolved against the parent rectangle, and the result is
 * stored as an ordinary local position.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine {

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalized on every write, so products along the chain start from unit rotations and don't
  // pick up scale.
  localRotation_ = Quat::Normalize(q);
  PoseChanged();
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4x4(1.0f), localScale_);
  // A point is scaled, rotated and moved at this level before the parent's matrix applies, hence
  // the parent on the left.
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

// Needs a parent: parent_ is used without a test. The local position is a point in the parent's
// space, so this node's own rotation and scale play no part.
Vector3 Transform::PositionUnderParent() const { return parent_->TransformPoint(localPosition_); }

void Transform::SetPositionUnderParent(const Vector3& world) {
  localPosition_ = parent_->InverseTransformPoint(world);
  PoseChanged();
}

Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& world) {
  // Solves parent * local = world for local, so a later Rotation() gives the requested value back,
  // up to rounding.
  localRotation_ = Quat::Normalize(parent_ ? Quat::Inverse(parent_->Rotation()) * world : world);
  PoseChanged();
}

// Multiplies scales axis by axis and ignores rotations between levels, so it can't express the
// skew that a rotated child of an unevenly scaled parent gets. Scales 2 and 3 on x give 6.
Vector3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

Vector3 Transform::EulerAngles() const { return Quat::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }
Vector3 Transform::LocalEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

Vector3 Transform::Forward() const { return Quat::Rotate(Rotation(), Vector3(0, 0, 1)); }
Vector3 Transform::Right() const { return Quat::Rotate(Rotation(), Vector3(1, 0, 0)); }
Vector3 Transform::Up() const { return Quat::Rotate(Rotation(), Vector3(0, 1, 0)); }

// Level by level (scale, rotate, translate, then the parent's), rather than through the chain's
// matrices: the same mapping with a few multiplies per level instead of building and inverting
// 4x4 products, which world-space tweens and drags pay every frame.
namespace {

// Quat::Rotate(q, v) for such a q (vector part u) and a finite v, with the same operations in
// float: every product and sum after v is a zero, exact in either width and signed by the same
// rules, so the result has the same bits, zero components' signs included, without the double
// pipeline and the call.
Vector3 RotateByZeroVector(float w, const Vector3& u, const Vector3& v) {
  // The usual short form of a quaternion rotation: t = 2(u × v), then v + w·t + u × t.
  const Vector3 t = 2.0f * Vector3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  const Vector3 ut(u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x);
  return Vector3(v.x + w * t.x + ut.x, v.y + w * t.y + ut.y, v.z + w * t.z + ut.z);
}

// One level's inverse mapping, kept out of line so the unturned road stays small.
[[gnu::noinline]] Vector3 InverseOfLevel(const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                                         const Vector3& p) {
  // Tested before the division below, which would otherwise divide by zero.
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
    // A flattened level has no inverse; keep what the matrix inverse gives.
    const Matrix4x4 local =
        glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Matrix4x4(1.0f), scale);
    return Vector3(glm::inverse(local) * Vector4(p, 1.0f));
  }
  // Undoes the level in reverse order: position off, rotation back, then scale divided out.
  return Quat::Rotate(Quat::Inverse(rotation), p - position) / scale;
}

}  // namespace

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p;
  if (IsUnturned(localRotation_, localScale_) && RotatesToItself(local)) {
    p = localPosition_ + local;  // what the general road gives, without the double rotation
  } else if (const Vector3 scaled = localScale_ * local; Quat::IsExactIdentity(localRotation_) && IsFinite(scaled)) {
    const Quaternion& q = localRotation_;
    p = localPosition_ + RotateByZeroVector(q.w, Vector3(q.x, q.y, q.z), scaled);
  } else {
    // With position (5,0,0), a quarter turn about z and scale 2, the point (1,0,0) becomes
    // (2,0,0), then (0,2,0), then (5,2,0).
    p = localPosition_ + Quat::Rotate(localRotation_, scaled);
  }
  return parent_ ? parent_->TransformPoint(p) : p;
}
Vector3 Transform::InverseTransformPointOnAnyLevel(const Vector3& world) const {
  // The inverse runs from the root down, so the ancestors are undone first and p is in the
  // parent's space before this level is handled. With position (5,0,0), a quarter turn about z and
  // scale 2, (5,2,0) becomes (0,2,0), then (2,0,0), then (1,0,0).
  const Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  if (IsUnturned(localRotation_, localScale_)) {
    const Vector3 d = p - localPosition_;
    if (RotatesToItself(d)) return d;  // the rotation adds zeros and the division by one keeps it
  }
  const Vector3& s = localScale_;
  // A zero scale is left to InverseOfLevel, which has its own path for it.
  if (Quat::IsExactIdentity(localRotation_) && s.x != 0.0f && s.y != 0.0f && s.z != 0.0f) {
    if (const Vector3 d = p - localPosition_; IsFinite(d)) {
      // Quat::Inverse of such a rotation is w / 1 and the negated zeros: InverseOfLevel's value.
      const Quaternion& q = localRotation_;
      return RotateByZeroVector(q.w, -Vector3(q.x, q.y, q.z), d) / s;
    }
  }
  return InverseOfLevel(localPosition_, localRotation_, localScale_, p);
}
// Rotation alone applies, so scale and position don't change the result and its length is kept.
Vector3 Transform::TransformDirection(const Vector3& local) const { return Quat::Rotate(Rotation(), local); }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return Quat::Rotate(Quat::Inverse(Rotation()), world);
}
Vector3 Transform::TransformVector(const Vector3& local) const {
  // The w of 0 drops the translation; unlike TransformDirection, scale still counts.
  return Vector3(LocalToWorldMatrix() * Vector4(local, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& world) const {
  return Vector3(WorldToLocalMatrix() * Vector4(world, 0.0f));
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  // In Self space the offset follows this node's axes but not its scale, so moving by 1 covers one
  // world unit even under a scale of 2.
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion delta = Quat::Euler(eulerDegrees);
  // Multiplying on the right turns about the node's own axes, on the left about the world's.
  // Swapping the operands would swap the two meanings.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  Quaternion delta = Quat::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * Rotation());
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Ref<Transform> Transform::ParentRef() const { return parent_ ? RefTo(parent_) : Ref<Transform>(); }

void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays) {
  SetParent(parent.TryGet(), worldPositionStays);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  SceneObject& self = GetSceneObject();
  if (self.IsDestroyed()) return;
  // Setting the current parent again does nothing, so the sibling order stays as it is.
  if (parent == parent_) return;
  // A cycle would make the walks up the parent chain endless.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Error("Cannot make a transform a child of itself or of one of its descendants.");
    return;
  }
  if (parent && parent->IsDestroyed()) {
    Log::Error("Cannot parent to a destroyed transform.");
    return;
  }
  // World values must be read before parent_ changes, since they are computed through it.
  Vector3 worldPosition = Position();
  Quaternion worldRotation = Rotation();
  Vector3 worldScale = LossyScale();

  // Holds the object while it is in neither list; the list entry erased below may be its last
  // owner.
  std::shared_ptr<SceneObject> held;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &self; });
    if (it != siblings.end()) {
      held = *it;
      siblings.erase(it);
    }
  } else if (self.scene_) {
    held = self.scene_->RemoveRoot(&self);
  }
  // Reached when the object was in no list, such as one without a parent or scene.
  if (!held) held = std::static_pointer_cast<SceneObject>(self.shared_from_this());

  Scene* scene = self.scene_;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(held);
    scene = parent->GetSceneObject().scene_;
  } else {
    // A detached object stays in its own scene; the active scene is used when it has none.
    if (!scene) scene = &Player::CurrentWorld().ActiveScene();
    scene->AddRoot(held);
  }
  self.SetSceneRecursive(scene);

  if (worldPositionStays) {
    // parent_ is already the new one, so these setters work out the local pose that gives the old
    // world pose.
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
    // A world scale of 6 under a parent scale of 2 gives 3. Under a parent flattened on an axis no
    // local scale can restore the old one, so that axis becomes 0 rather than infinite.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    localScale_ = Vector3(safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                          safeDiv(worldScale.z, parentScale.z));
  }
  OnParentChanged();
  PoseChanged();
  // Comes last, so whatever the activity change sets off sees the final parent, scene and pose. A
  // root counts as having an active parent.
  self.UpdateActiveInHierarchy(parent ? parent->GetSceneObject().activeInHierarchy_ : true);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this node, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::GetChild(int index) const {
  // An index out of range throws here, while GetChildRef answers it with an empty handle.
  if (index < 0 || index >= ChildCount()) throw std::out_of_range("Transform child index out of bounds.");
  return children_[static_cast<size_t>(index)]->GetTransform();
}

Ref<Transform> Transform::GetChildRef(int index) const {
  if (index < 0 || index >= ChildCount()) return {};
  return children_[static_cast<size_t>(index)]->TransformRef();
}

int Transform::GetSiblingIndex() const {
  const SceneObject& self = GetSceneObject();
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == &self) return static_cast<int>(i);
    return 0;
  }
  // A negative root index, as for an object not found, is reported as 0.
  return self.scene_ ? std::max(0, self.scene_->RootIndex(&self)) : 0;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject& self = GetSceneObject();
  std::vector<std::shared_ptr<SceneObject>>* list =
      parent_ ? &parent_->children_ : (self.scene_ ? &self.scene_->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& c) { return c.get() == &self; });
  if (it == list->end()) return;
  // Copied before the erase so the object stays alive between the two list changes.
  auto held = *it;
  list->erase(it);
  // The range is taken after the removal, so the list's size is a valid index and means the end.
  // Moving A to 2 in A, B, C leaves B, C and inserts at 2, giving B, C, A.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, std::move(held));
}

// Relies on the clamp in SetSiblingIndex to turn a huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes one name per level: "a/b" looks for "a" among the children, then "b" among the children of
// that one. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty steps are skipped, so "/a//b/" finds the same node as "a/b", still starting from here.
    if (step.empty()) continue;
    const Transform* next = nullptr;
    // The first child with the name wins and there is no going back: if it lacks the next step, a
    // later sibling of the same name isn't tried.
    for (const auto& child : current->children_)
      if (child->Name() == step) {
        next = &child->GetTransform();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

Ref<Transform> Transform::FindRef(std::string_view path) const {
  Transform* found = Find(path);
  return found ? RefTo(found) : Ref<Transform>();
}

void Transform::DetachChildren() {
  // Works on a copy because each SetParent erases from children_, which would break a loop over
  // it; the children keep their world pose.
  auto children = children_;
  for (auto& child : children) child->GetTransform().SetParent(nullptr, true);
}

// Takes over the other transform's place in the tree, leaving it without parent or children. The
// parent's list holds scene objects rather than transforms, so it needs no change here.
void Transform::CopyHierarchyFrom(Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  parent_ = other.parent_;
  StampPose();
  children_ = std::move(other.children_);
  other.children_.clear();
  other.parent_ = nullptr;
  // The children's raw parent pointers still point at the old transform and must be moved to this
  // one.
  for (auto& child : children_) child->transform_->parent_ = this;
}

// RectTransform

Vector2 RectTransform::ParentSize() const {
  // A missing or plain parent counts as size zero, so the anchors then add nothing to the size.
  if (const RectTransform* rect = Parent() ? Parent()->AsRect() : nullptr) return rect->Size();
  return Vector2(0.0f);
}

// The parent rectangle's lower-left corner plus the anchor's share of its size, with the parent's
// size (a walk up the rect chain) worked out once for both. Without a rect parent both are zero;
// the sum is kept so a non-finite anchor still gives what it gave.
Vector2 RectTransform::AnchorReference() const {
  // The pivot picks a point between the two anchors: 0 and 1 with pivot 0.5 give 0.5. Against a
  // parent 800 wide whose corner is at -400, the reference is -400 + 0.5 * 800 = 0.
  const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  const RectTransform* rect = Parent() ? Parent()->AsRect() : nullptr;
  if (!rect) return Vector2(0.0f) + anchor * Vector2(0.0f);
  const Vector2 size = rect->Size();
  return rect->LowerLeft(size) + anchor * size;
}

// The anchors' span takes its share of the parent and the delta is added. A span of 1 in a parent
// 800 wide with delta -20 gives 780; equal anchors leave the delta as the whole size.
Vector2 RectTransform::Size() const { return ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_; }

RectTransform::LocalRect RectTransform::Rect() const {
  const Vector2 size = Size();
  const Vector2 corner = LowerLeft(size);
  return LocalRect{corner.x, corner.y, size.x, size.y};
}

Vector2 RectTransform::AnchoredPosition() const { return Vector2(LocalPosition()) - AnchorReference(); }

void RectTransform::SetAnchoredPosition(const Vector2& v) { SetLocalPosition(AnchoredToLocal(v)); }

// Anchors, pivot and size move the anchor reference; the anchored position stays as it was.
void RectTransform::SetKeepingAnchoredPosition(Vector2& field, const Vector2& v) {
  // Must be read before the field is written, because the anchor reference depends on the anchors
  // and pivot.
  const Vector2 keep = AnchoredPosition();
  field = v;
  SetAnchoredPosition(keep);
}
void RectTransform::SetAnchorMin(const Vector2& v) { SetKeepingAnchoredPosition(anchorMin_, v); }
void RectTransform::SetAnchorMax(const Vector2& v) { SetKeepingAnchoredPosition(anchorMax_, v); }
void RectTransform::SetPivot(const Vector2& v) { SetKeepingAnchoredPosition(pivot_, v); }
void RectTransform::SetSizeDelta(const Vector2& v) { SetKeepingAnchoredPosition(sizeDelta_, v); }

// The offsets split the size delta around the anchored position by the pivot. On one axis,
// position 10, delta 100 and pivot 0.5 give -40 here and 60 for OffsetMax.
Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }

// Moves the lower-left corner and keeps OffsetMax. From offsets -40 and 60 with pivot 0.5, setting
// -20 gives offset 20, delta 80 and position 20, so the upper offset is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 offset = v - OffsetMin();
  Vector2 ap = AnchoredPosition();
  sizeDelta_ -= offset;
  SetAnchoredPosition(ap + offset * (Vector2(1.0f) - pivot_));
}

// The mirror case, where OffsetMin stays. From the same start, setting 100 gives offset 40, delta
// 140 and position 30, so the lower offset is still 30 - 70 = -40.
void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 offset = v - OffsetMax();
  Vector2 ap = AnchoredPosition();
  sizeDelta_ += offset;
  SetAnchoredPosition(ap + offset * pivot_);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  auto r = Rect();
  // The order is lower-left, upper-left, upper-right, lower-right in the rectangle's own axes; the
  // caller's array must have room for four.
  corners[0] = TransformPoint(Vector3(r.x, r.y, 0));
  corners[1] = TransformPoint(Vector3(r.x, r.y + r.height, 0));
  corners[2] = TransformPoint(Vector3(r.x + r.width, r.y + r.height, 0));
  corners[3] = TransformPoint(Vector3(r.x + r.width, r.y, 0));
}

bool RectTransform::ContainsWorldPoint(const Vector3& world) const {
  // Testing in local space makes a rotated or scaled rectangle a plain range check. The local z is
  // ignored, so a point in front of or behind the plane can count as inside.
  Vector3 local = InverseTransformPoint(world);
  auto r = Rect();
  // All four edges belong to the rectangle; one with a negative width or height contains no point.
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace Engine
