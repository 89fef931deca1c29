/*
 * Registers the two components by name and binds the sorting layer's public settings to field
 * names.
 */
#include "kel/utils/register_utils_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/utils/auto_sorting_layer.hpp"

namespace Kel::Utils {

void RegisterUtilsTypes(Engine::TypeRegistry& registry) {
  registry.Register<SortingLayerUpdater>("Kel.Utils.SortingLayerUpdater");
  // The field names are separate strings: "_static" fills isStatic, and renaming a member does not
  // change the name that templates use.
  registry.Register<AutoSortingLayer>("Kel.Utils.AutoSortingLayer")
      .Field("_static", &AutoSortingLayer::isStatic)
      .Field("updatePeriod", &AutoSortingLayer::updatePeriod)
      .Field("offsetZ", &AutoSortingLayer::offsetZ)
      .Field("followParrent", &AutoSortingLayer::followParrent)
      .Field("followTrans", &AutoSortingLayer::followTrans);
}

}  // namespace Kel::Utils
