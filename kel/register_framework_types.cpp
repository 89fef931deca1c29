#include "kel/register_framework_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"
#include "kel/inspector/asset_path.hpp"
#include "kel/inspector/fill_sprite_renderer.hpp"
#include "kel/localization/text_localizer.hpp"
#include "kel/maths/formula.hpp"
#include "kel/module/module_installer.hpp"
#include "kel/networking/monitors/network_monitor.hpp"
#include "kel/pooling/register_pooling_types.hpp"
#include "kel/remote_config/sheet/sheet_config.hpp"
#include "kel/scene_management/register_scene_management_types.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "kel/strings/string_modifiers.hpp"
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
  registry.Register<Inspector::SceneReference>("Kel.Inspector.SceneReference")
      .Field("m_Name", &Inspector::SceneReference::m_Name)
      .Field("m_Path", &Inspector::SceneReference::m_Path)
      .Field("m_BuildIndex", &Inspector::SceneReference::m_BuildIndex);
  registry.Register<Maths::Formula>("Kel.Formula").Field("expression", &Maths::Formula::expression);

  // String modifiers sit on template objects; text localizers refer to them by local id.
  registry.Register<Strings::BaseStringModifier>("Kel.Strings.BaseStringModifier").Base<Engine::Component>().NoFactory();
  registry.Register<Strings::AppendModifier>("Kel.Strings.AppendModifier")
      .Base<Strings::BaseStringModifier>()
      .Property("_text", &Strings::AppendModifier::Text, &Strings::AppendModifier::SetText);
  registry.Register<Strings::PrefixModifier>("Kel.Strings.PrefixModifier")
      .Base<Strings::BaseStringModifier>()
      .Property("_prefix", &Strings::PrefixModifier::Prefix, &Strings::PrefixModifier::SetPrefix);
  registry.Register<Strings::UpperCaseModifier>("Kel.Strings.UpperCaseModifier")
      .Base<Strings::BaseStringModifier>()
      .Property("_invariant", &Strings::UpperCaseModifier::Invariant, &Strings::UpperCaseModifier::SetInvariant);
  registry.Register<Strings::TitleCaseModifier>("Kel.Strings.TitleCaseModifier").Base<Strings::BaseStringModifier>();
  registry.Register<Strings::FirstCharUpperModifier>("Kel.Strings.FirstCharUpperModifier").Base<Strings::BaseStringModifier>();
}

}  // namespace Kel
