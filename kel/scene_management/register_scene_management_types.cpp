/*
 * Describes the scene management, transition and UI types to the registry: each entry ties a text
 * name to a C++ class, its base, and the fields and methods reachable by name. Stored data refers
 * to classes by these names, as SceneData does for its controller, so a renamed string no longer
 * matches existing content. Base classes from this module are entered ahead of the classes derived
 * from them.
 */
#include "kel/scene_management/register_scene_management_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/brimsel/fade_image_loading_scene.hpp"
#include "kel/scene_management/base_context.hpp"
#include "kel/scene_management/loading_scene.hpp"
#include "kel/scene_management/scene_controller.hpp"
#include "kel/scene_management/scene_data.hpp"
#include "kel/scene_transitions/auto_play_transition.hpp"
#include "kel/ui/async_view_loader.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "kel/ui/base_view.hpp"
#include "kel/ui/hold_event_trigger.hpp"

namespace Kel::SceneManagement {

void RegisterSceneManagementTypes(Engine::TypeRegistry& r) {
  using Engine::Component;
  // _sceneType stores a class name that SceneData::SceneType() resolves through the registry, so a
  // controller class must be registered too before its scene can be found by type.
  r.Register<SceneData>("Kel.SceneManagement.SceneData")
      .Base<Engine::DataAsset>()
      .Field("_sceneName", &SceneData::_sceneName)
      .Field("_sceneType", &SceneData::_sceneType)
      .Field("_loadingScenePrefab", &SceneData::_loadingScenePrefab)
      .Field("_enterTransitionPrefab", &SceneData::_enterTransitionPrefab)
      .Field("_exitTransitionPrefab", &SceneData::_exitTransitionPrefab);
  // Only the two template-set fields are listed; run state such as the current scene data or the
  // loading flag stays out of the registry.
  r.Register<BaseContext>("Kel.SceneManagement.BaseContext")
      .Base<Component>()
      .Field("_startingScene", &BaseContext::_startingScene)
      .Field("_sceneData", &BaseContext::_sceneData);
  // RequestAssets is pure virtual, so this entry serves as a base for concrete controllers and
  // cannot itself be instantiated.
  r.Register<BaseSceneController>("Kel.SceneManagement.BaseSceneController")
      .Base<Component>()
      .Field("_scenePresenter", &BaseSceneController::_scenePresenter);

  // Also abstract, because LoadingProgress is pure virtual. Derived screens name it as their base.
  r.Register<BaseLoadingScene>("Kel.SceneManagement.BaseLoadingScene").Base<Component>().Method("Despawn", &BaseLoadingScene::Despawn);
  r.Register<NullLoadingScene>("Kel.SceneManagement.NullLoadingScene").Base<BaseLoadingScene>();
  r.Register<Brimsel::FadeImageLoadingScene>("Kel.Brimsel.FadeImageLoadingScene")
      .Base<BaseLoadingScene>()
      .Field("bgImage", &Brimsel::FadeImageLoadingScene::bgImage)
      .Field("exitSceneFadeDuration", &Brimsel::FadeImageLoadingScene::exitSceneFadeDuration)
      .Field("enterSceneFadeDuration", &Brimsel::FadeImageLoadingScene::enterSceneFadeDuration);
  // Progress is private run state and is not listed, unlike _isDone.
  r.Register<BaseSceneTransition>("Kel.SceneManagement.BaseSceneTransition")
      .Base<Component>()
      .Field("_isDone", &BaseSceneTransition::_isDone)
      .Method("Despawn", &BaseSceneTransition::Despawn);
  // A new mode needs a pair here and a case in FadeTransition::StartTransition, which throws for
  // values it does not know.
  r.RegisterEnum<FadeTransition::FadeMode>(
      "Kel.SceneManagement.FadeTransition.FadeMode",
      {{"FadeIn", FadeTransition::FadeMode::FadeIn}, {"FadeOut", FadeTransition::FadeMode::FadeOut}});
  // _image may stay unset, since Awake then looks for one among the children.
  r.Register<FadeTransition>("Kel.SceneManagement.FadeTransition")
      .Base<BaseSceneTransition>()
      .Field("_duration", &FadeTransition::_duration)
      .Field("_fadeMode", &FadeTransition::_fadeMode)
      .Field("_image", &FadeTransition::_image);
  r.Register<NullSceneTransition>("Kel.SceneManagement.NullSceneTransition").Base<BaseSceneTransition>();
  r.Register<SceneTransitions::AutoPlayTransition>("Kel.SceneTransitions.AutoPlayTransition")
      .Base<Component>()
      .Field("transition", &SceneTransitions::AutoPlayTransition::transition);

  r.Register<UI::BaseScenePresenter>("Kel.UI.BaseScenePresenter").Base<Component>();
  r.Register<UI::BaseView>("Kel.UI.BaseView").Base<Component>().Field("instanceId", &UI::BaseView::instanceId);
  // Declared without a base, unlike the component types around it.
  r.Register<UI::ViewAssetReference>("Kel.UI.ViewAssetReference").Field("address", &UI::ViewAssetReference::address);
  // Load and Unload are listed as methods so they can be called by name.
  r.Register<UI::AsyncViewLoader>("Kel.UI.AsyncViewLoader")
      .Base<Component>()
      .Field("viewAssetReference", &UI::AsyncViewLoader::viewAssetReference)
      .Method("Load", &UI::AsyncViewLoader::Load)
      .Method("Unload", &UI::AsyncViewLoader::Unload);
  r.Register<UI::HoldEventTrigger>("Kel.UI.HoldEventTrigger")
      .Base<Component>()
      .Field("_onDown", &UI::HoldEventTrigger::_onDown)
      .Field("_onHold", &UI::HoldEventTrigger::_onHold)
      .Field("_onUnhold", &UI::HoldEventTrigger::_onUnhold);
}

}  // namespace Kel::SceneManagement
