#include "engine/runtime/register_engine_types.hpp"

#include "engine/animation/register_animation_types.hpp"
#include "engine/assets/register_asset_types.hpp"
#include "engine/audio/register_audio_types.hpp"
#include "engine/core/register_core_types.hpp"
#include "engine/page_curl/register_page_curl_types.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/scratch_card/register_scratch_card_types.hpp"
#include "engine/templates/register_template_types.hpp"
#include "engine/touch/register_touch_types.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/ui/register_ui_types.hpp"

namespace Engine {

// Each area declares its own types beside its code, bases first; re-registering replaces entries
// in place, so repeated calls leave the registry as it was.
void RegisterEngineTypes() {
  auto& registry = TypeRegistry::Instance();
  RegisterCoreTypes(registry);
  RegisterAssetTypes(registry);
  RegisterTemplateTypes(registry);
  RegisterRenderTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterTouchTypes(registry);
  RegisterUITypes(registry);
  RegisterTweenTypes(registry);
  RegisterAnimationTypes(registry);
  RegisterAudioTypes(registry);
  RegisterScratchCardTypes(registry);
  RegisterPageCurlTypes(registry);
}

}  // namespace Engine
