#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "visualflow/areas/base_area.hpp"

namespace Games::Mechanics {

// An area made of other areas (boxes, polygons, further composites), usable wherever one area
// is taken. Each operation combines the members its own way:
//   Center                  the plain mean of every member's centre, active or not
//   Collider                the first member's
//   Intersect               any member, in order, stopping at the first true
//   ContainsWorldSpace      any active member (own active flag), stopping at the first true
//   ContainsScreenPosition  every member, active or not, stopping at the first false
//   Occupy                  each member that contains the point, active or not, in order
// With no member there is no mean and no first: Center is the composite's own position and
// Collider is empty (one warning per composite), Intersect and ContainsWorldSpace are false,
// ContainsScreenPosition is true and Occupy does nothing. Active stays the composite's own flag.
// A member missing from the list is a NullReferenceException, as any missing template reference.
class CompositeArea : public VisualFlow::Areas::BaseArea {
 public:
  std::vector<Engine::Ref<VisualFlow::Areas::BaseArea>> areas;

  Engine::Vector3 Center() const override;
  Engine::Ref<Engine::Collider2D> Collider() const override;
  bool Intersect(const BaseArea& otherArea) const override;
  bool ContainsWorldSpace(const Engine::Vector2& position) const override;
  bool ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const override;
  void Occupy(const Engine::Vector2& position) override;

 private:
  // Picks ask for the collider on every finger event; one line says the template is wrong.
  void WarnNoMember(const char* what) const;
  mutable bool warnedNoMember_ = false;
};

// Gives an area's object a whole number, which drops report and per-area lists index by.
class AreaId : public Engine::Component {
 public:
  std::int32_t areaId = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games::Mechanics
