/*
 * Registers both asset types without a factory, so DataAsset::FromJson rejects a file that names
 * Engine.DataAsset itself.
 */
#include "engine/assets/register_asset_types.hpp"

#include "engine/assets/asset.hpp"
#include "engine/assets/data_asset.hpp"
#include "engine/registry/type_builder.hpp"

namespace Engine {

void RegisterAssetTypes(TypeRegistry& r) {
  r.Register<DataAsset>("Engine.DataAsset").NoFactory();
  r.Register<TextAsset>("Engine.TextAsset").NoFactory();
}

}  // namespace Engine
