/*
 * Describes the erase mechanic's types to the type registry: one action, one condition and four
 * components. Each chain starts from the type's full text name, states the base it builds on, then
 * pairs text names with member pointers. The chains run when the function below is called, all of
 * them on the registry passed in, and nothing here creates or runs an erase object.
 */
#include "games/mechanics/erase/register_erase_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/erase/delete_mechanic.hpp"
#include "games/mechanics/erase/delete_pattern.hpp"

namespace Games::Mechanics::Erase {

// The compiler checks the member pointers but not the strings. Renaming a member in its class
// breaks the build here, while a changed string still compiles and registers the member under
// another name, so keep the two spellings in step.
void RegisterEraseTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  using VisualFlow::Conditions::VisualCondition;
  // An action, so its base is VisualAction. Only fields are named for it; no method is reachable
  // through this entry.
  r.Register<DeletePattern>("Games.Mechanics.Erase.DeletePattern")
      .Base<VisualAction>()
      .Field("eraser", &DeletePattern::eraser)
      .Field("eraserBrush", &DeletePattern::eraserBrush)
      .Field("pointRoot", &DeletePattern::pointRoot)
      .Field("wrongPointRoot", &DeletePattern::wrongPointRoot)
      .Field("checkBoxSize", &DeletePattern::checkBoxSize)
      .Field("wrongBoxSize", &DeletePattern::wrongBoxSize)
      .Field("eraseAreaCenterOffset", &DeletePattern::eraseAreaCenterOffset)
      .Field("brushHeaderOffset", &DeletePattern::brushHeaderOffset)
      .Field("autoClearBrush", &DeletePattern::autoClearBrush)
      .Field("clearEraseOnFingerUp", &DeletePattern::clearEraseOnFingerUp);
  // The one condition of the group, hence the VisualCondition base instead of VisualAction.
  r.Register<IsDeleteAllCorrectTarget>("Games.Mechanics.Erase.IsDeleteAllCorrectTarget")
      .Base<VisualCondition>()
      .Field("correctDeletes", &IsDeleteAllCorrectTarget::correctDeletes)
      .Field("fakeDeletes", &IsDeleteAllCorrectTarget::fakeDeletes);

  // Init and Dispose are registered as methods beside the fields, so both can be found by name as
  // well as called from C++.
  r.Register<DeleteVisualizer>("Games.Mechanics.Erase.DeleteVisualizer")
      .Base<Engine::Component>()
      .Field("mechanicInitializer", &DeleteVisualizer::mechanicInitializer)
      .Field("eraserTransform", &DeleteVisualizer::eraserTransform)
      .Method("Init", &DeleteVisualizer::Init)
      .Method("Dispose", &DeleteVisualizer::Dispose);
  // Only Dispose is registered as a method for this type; it has no Init entry as DeleteVisualizer
  // does.
  r.Register<DeleteMechanicInitializer>("Games.Mechanics.Erase.DeleteMechanicInitializer")
      .Base<Engine::Component>()
      .Field("deleteVisualizer", &DeleteMechanicInitializer::deleteVisualizer)
      .Method("Dispose", &DeleteMechanicInitializer::Dispose);
  // SetSpriteAlpha is registered by name, so changing its name or signature also affects callers
  // that reach it through the registry.
  r.Register<FadeOnErase>("Games.Mechanics.Erase.FadeOnErase")
      .Base<Engine::Component>()
      .Field("spriteRenderer", &FadeOnErase::spriteRenderer)
      .Field("eraseProgress", &FadeOnErase::eraseProgress)
      .Field("startAlpha", &FadeOnErase::startAlpha)
      .Field("scratchMode", &FadeOnErase::scratchMode)
      .Field("isReverse", &FadeOnErase::isReverse)
      .Method("SetSpriteAlpha", &FadeOnErase::SetSpriteAlpha);
  r.Register<ToolInfor>("Games.Mechanics.Erase.ToolInfor")
      .Base<Engine::Component>()
      .Field("offset", &ToolInfor::offset)
      .Field("brushMaskTexture", &ToolInfor::brushMaskTexture)
      .Field("eraseTextureScale", &ToolInfor::eraseTextureScale);
}

}  // namespace Games::Mechanics::Erase
