#pragma once
#include "visualflow/areas/base_area.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace VisualFlow::Conditions {

// Whether area1 touches area2, by area1's Intersect (the contact state of the last physics step).
class IsAreaIntersect : public VisualCondition {
 public:
  bool Check() override;

  Engine::Ref<Areas::BaseArea> area1;
  Engine::Ref<Areas::BaseArea> area2;
};

}  // namespace VisualFlow::Conditions
