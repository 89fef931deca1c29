#pragma once
#include <limits>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

// How input actions decide that a finger concerns them, and the movement tests of their
// handlers. Every screen-to-world conversion uses the main camera at depth 0; without a main
// camera nothing is picked.

// The screen point's world position through the main camera at depth 0; false without a camera.
bool ScreenToWorld(const Engine::Vector2& screen, Engine::Vector3& world);

// Picking by selection: the touch layer selected the object under the finger.
bool PickedBySelection(const Engine::TouchSelectable& selectable);
// The same for a reference a mechanic holds: an unset or destroyed selectable picks nothing.
bool PickedBySelection(const Engine::Ref<Engine::TouchSelectable>& selectable);

// Picking by the area under the finger: the area's own pick rule with the main camera.
bool PickedByArea(const VisualFlow::Areas::BaseArea& area, const Engine::Vector2& screen);

// Picking by a 3D ray: from the finger's world point along the action's forward axis, `length`
// long, against `layerMask`; true only when the first hit belongs to `target`.
inline constexpr float kPickRayLength = 60.0f;
bool PickedByRay(const Engine::Vector2& screen, const Engine::Transform& action, const Engine::SceneObject& target,
                 int layerMask, float length = kPickRayLength);

// The collider under a point along the x and y of `along`'s forward axis, at most `length` away;
// an unturned transform has no direction in the plane, so the point itself is tested.
Engine::Ref<Engine::Collider2D> ColliderUnder(const Engine::Vector3& position, const Engine::Transform& along,
                                              float length, int layerMask);

// The slot under a dragged object: a 2D ray from `position` along the x and y of the action's
// forward axis, `length` long (5 or 10 by mechanic), against `layerMask`; the hit collider's
// TargetArea, or empty. An action that is not turned looks along nothing, which is a test of
// the point itself.
Engine::Ref<FindSortMatch::TargetArea> TargetUnder(const Engine::Vector3& position, const Engine::Transform& action,
                                                   float length, int layerMask);

// Whether the object's world position (x, y) lies in the area.
bool ObjectInside(const VisualFlow::Areas::BaseArea& area, const Engine::Transform& object);

// A tap inside an area: a finger over a UI element never counts.
bool TappedInside(const VisualFlow::Areas::BaseArea& area, const Engine::Finger& finger);

// Movement thresholds on squared screen distance: any change at all, or the tiny one some
// mechanics use; others give their own.
inline constexpr float kAnyMove = std::numeric_limits<float>::min();
inline constexpr float kTinyMove = 1e-10f;
bool FingerMoved(const Engine::Vector2& previous, const Engine::Vector2& current, float minSquaredDistance);

}  // namespace Games::Mechanics
