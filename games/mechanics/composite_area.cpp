/*
 * Answers area queries by putting them to the member areas in list order and combining the
 * replies. Each query walks its own copy of `areas`, so an edit made while a member answers counts
 * from the next query on. The two queries that cannot do without a member return a substitute
 * instead and share one warning flag.
 */
#include "games/mechanics/composite_area.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace Games::Mechanics {

void CompositeArea::WarnNoMember(const char* what) const {
  // The exchange sets the flag and returns its old value, so only the first fallback of either
  // kind is logged.
  if (std::exchange(warnedNoMember_, true)) return;
  Engine::Log::Warning("Composite area " + GetSceneObject().Name() + " has no member: " + what);
}

// Members are asked over a copy of the list: a member's answer may run code that edits it.

Engine::Vector3 CompositeArea::Center() const {
  const auto members = areas;
  if (members.empty()) {
    WarnNoMember("its centre is its position");
    return GetTransform().Position();
  }
  Engine::Vector3 sum{0.0f};
  for (const auto& member : members) sum += member->Center();
  // A nested composite weighs as one member, however many areas it holds: a box centred at x = 0
  // and a composite centred at x = 6 give 3.
  return sum / static_cast<float>(members.size());
}

Engine::Ref<Engine::Collider2D> CompositeArea::Collider() const {
  const auto members = areas;
  if (members.empty()) {
    WarnNoMember("it has no collider");
    return {};
  }
  return members.front()->Collider();
}

bool CompositeArea::Intersect(const BaseArea& otherArea) const {
  const auto members = areas;
  for (const auto& member : members)
    if (member->Intersect(otherArea)) return true;
  return false;
}

bool CompositeArea::ContainsWorldSpace(const Engine::Vector2& position) const {
  const auto members = areas;
  for (const auto& member : members)
    if (member->Active() && member->ContainsWorldSpace(position)) return true;
  return false;
}

bool CompositeArea::ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const {
  const auto members = areas;
  for (const auto& member : members)
    if (!member->ContainsScreenPosition(screenPos, renderCamera)) return false;
  return true;
}

void CompositeArea::Occupy(const Engine::Vector2& position) {
  const auto members = areas;
  for (const auto& member : members)
    if (member->ContainsWorldSpace(position)) member->Occupy(position);
}

}  // namespace Games::Mechanics
