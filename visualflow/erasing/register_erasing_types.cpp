/*
 * Describes the erasing steps, the overlay components and one condition to the type registry, each
 * with its base and the fields that can be reached by name. The name strings stand apart from the
 * C++ names, so renaming a class or member leaves its registered name as it was.
 */
#include "visualflow/erasing/register_erasing_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/erasing/eraser.hpp"
#include "visualflow/erasing/smooth_delete.hpp"

namespace VisualFlow::Erasing {

void RegisterErasingTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  // The run-time members isFingerDowned, isCompleted, prevFingerPosition and isFirstDrag are not
  // registered: a run or its first drag sets them. Of the four base classes only VisualAction is
  // given.
  r.Register<SmoothDelete>("VisualFlow.Erasing.SmoothDelete")
      .Base<VisualAction>()
      .Field("completeCondition", &SmoothDelete::completeCondition)
      .Field("brushHeaderOffset", &SmoothDelete::brushHeaderOffset)
      .Field("scratchCard", &SmoothDelete::scratchCard)
      .Field("eraseProgress", &SmoothDelete::eraseProgress)
      .Field("maskSpriteRenderer", &SmoothDelete::maskSpriteRenderer)
      .Field("targetDeletePercentage", &SmoothDelete::targetDeletePercentage)
      .Field("brushMaskTexture", &SmoothDelete::brushMaskTexture)
      .Field("eraseTextureScale", &SmoothDelete::eraseTextureScale)
      .Field("scratchSurfaceSpriteHasAlpha", &SmoothDelete::scratchSurfaceSpriteHasAlpha)
      .Field("maskShader", &SmoothDelete::maskShader)
      .Field("brushShader", &SmoothDelete::brushShader)
      .Field("maskProgressShader", &SmoothDelete::maskProgressShader)
      .Field("scratchMode", &SmoothDelete::scratchMode)
      .Field("soundFX", &SmoothDelete::soundFX)
      .Field("pickToolSound", &SmoothDelete::pickToolSound)
      .Field("vibrateOnMove", &SmoothDelete::vibrateOnMove)
      .Field("lightVibrateOnMove", &SmoothDelete::lightVibrateOnMove)
      .Field("selectable", &SmoothDelete::selectable);
  r.Register<IsOnlyDeleteCorrectTarget>("VisualFlow.Erasing.IsOnlyDeleteCorrectTarget")
      .Base<Conditions::VisualCondition>()
      .Field("fakeDeletes", &IsOnlyDeleteCorrectTarget::fakeDeletes);
  // brushTrans is left out because Init derives it from brushAreaRoot, so the registered reference
  // is enough.
  r.Register<Eraser>("VisualFlow.Erasing.Eraser")
      .Base<Engine::Component>()
      .Field("clearFlagsImageEffect", &Eraser::clearFlagsImageEffect)
      .Field("overlayImage", &Eraser::overlayImage)
      .Field("drawingCamera", &Eraser::drawingCamera)
      .Field("brushAreaRoot", &Eraser::brushAreaRoot)
      .Field("maskRenderer", &Eraser::maskRenderer)
      .Field("quadTrans", &Eraser::quadTrans);
  // There are no fields to register: the only member is a transform that Awake takes from the
  // scene object.
  r.Register<EraserBrush>("VisualFlow.Erasing.EraserBrush").Base<Engine::Component>();
  r.Register<ClearEraseBrush>("VisualFlow.Erasing.ClearEraseBrush")
      .Base<VisualAction>()
      .Field("eraser", &ClearEraseBrush::eraser);
}

}  // namespace VisualFlow::Erasing
