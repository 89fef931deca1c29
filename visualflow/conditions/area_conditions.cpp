/*
 * Leaves the contact test to area1; both references must be set before the call.
 */
#include "visualflow/conditions/area_conditions.hpp"

namespace VisualFlow::Conditions {

bool IsAreaIntersect::Check() { return area1->Intersect(*area2); }

}  // namespace VisualFlow::Conditions
