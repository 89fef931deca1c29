/*
 * Gathers the registration of engine and framework types into one call, so a caller needs no
 * knowledge of the single modules. The engine's own types go in first, then each module adds its
 * types to the same shared registry instance. A module left out of this list does not get its
 * types declared through this call.
 */
#include "kel/register_framework_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "kel/effects/register_effect_types.hpp"
#include "kel/inspector/register_inspector_types.hpp"
#include "kel/localization/register_localization_types.hpp"
#include "kel/maths/register_maths_types.hpp"
#include "kel/module/register_module_types.hpp"
#include "kel/networking/monitors/register_monitor_types.hpp"
#include "kel/pooling/register_pooling_types.hpp"
#include "kel/remote_config/sheet/sheet_config.hpp"
#include "kel/scene_management/register_scene_management_types.hpp"
#include "kel/sheet/register_sheet_types.hpp"
#include "kel/strings/register_string_types.hpp"
#include "kel/taggers/register_tagger_types.hpp"
#include "kel/tarnwick/register_tarnwick_types.hpp"
#include "kel/utils/register_utils_types.hpp"

namespace Kel {

void RegisterFrameworkTypes() {
  Engine::RegisterEngineTypes();
  auto& registry = Engine::TypeRegistry::Instance();
  SceneManagement::RegisterSceneManagementTypes(registry);
  Pooling::RegisterPoolingTypes(registry);
  Taggers::RegisterTaggerTypes(registry);
  Module::RegisterModuleTypes(registry);
  Networking::Monitors::RegisterMonitorTypes(registry);
  Utils::RegisterUtilsTypes(registry);
  Localization::RegisterLocalizationTypes(registry);
  Sheet::RegisterSheetTypes(registry);
  // Unlike its neighbours this takes no registry: the row type is declared to the sheet module's
  // RSDRowTypes.
  RemoteConfig::SheetConfigData::RegisterRowType();
  Tarnwick::RegisterTarnwickTypes(registry);
  Effects::RegisterEffectTypes(registry);
  Inspector::RegisterInspectorTypes(registry);
  Maths::RegisterMathsTypes(registry);
  Strings::RegisterStringTypes(registry);
}

}  // namespace Kel
