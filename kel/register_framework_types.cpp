#include "kel/register_framework_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"
#include "kel/inspector/fill_sprite_renderer.hpp"
#include "kel/localization/text_localizer.hpp"
#include "kel/module/module_installer.hpp"
#include "kel/networking/monitors/network_monitor.hpp"
#include "kel/pooling/register_pooling_types.hpp"
#include "kel/remote_config/sheet/sheet_config.hpp"
#include "kel/scene_management/register_scene_management_types.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "kel/taggers/register_tagger_types.hpp"
#include "kel/tarnwick/utils/persistent.hpp"
#include "kel/utils/register_utils_types.hpp"

namespace Kel {

void RegisterFrameworkTypes() {
  Engine::RegisterEngineTypes();
  SceneManagement::RegisterSceneManagementTypes();
  Pooling::RegisterPoolingTypes();
  Taggers::RegisterTaggerTypes();
  Module::RegisterModuleTypes();
  Networking::Monitors::RegisterMonitorTypes();
  Utils::RegisterUtilsTypes();
  Localization::RegisterLocalizationTypes();
  Sheet::RSDAsset::RegisterTypes();
  RemoteConfig::SheetConfigData::RegisterRowType();

  auto& registry = Engine::TypeRegistry::Instance();
  registry.Register<Tarnwick::Utils::Persistent>("Tarnwick.Utils.Persistent");
  registry.Register<Effects::ClearFlagsImageEffect>("Kel.Effects.ClearFlagsImageEffect")
      .Method("ResetTexture", &Effects::ClearFlagsImageEffect::ResetTexture);
  registry.Register<Inspector::FillSpriteRenderer>("Kel.Inspector.FillSpriteRenderer")
      .Field("spriteRenderers", &Inspector::FillSpriteRenderer::spriteRenderers)
      .Field("sprites", &Inspector::FillSpriteRenderer::sprites)
      .Field("root", &Inspector::FillSpriteRenderer::root)
      .Method("FillSprites", &Inspector::FillSpriteRenderer::FillSprites)
      .Method("FlipChildIndex", &Inspector::FillSpriteRenderer::FlipChildIndex);
}

}  // namespace Kel
