/*
 * Evaluates the conditions that depend on other objects: a negated condition and a list of active
 * flags.
 */
#include "visualflow/conditions/visual_condition.hpp"

namespace VisualFlow::Conditions {

bool Invert::Check() { return !condition->Check(); }

bool IsSceneObjectActive::Check() {
  for (const auto& sceneObject : sceneObjects)
    if (!sceneObject->ActiveSelf()) return false;
  // An empty list gets here too and counts as true.
  return true;
}

}  // namespace VisualFlow::Conditions
