/*
 * Describes the scratch card types to the type registry under string names: the two enums, then
 * the two components with the properties, fields and functions that can be reached by name. Each
 * property goes through the component's own getter and setter, so a value written by name meets
 * the same checks as one set from C++: a brush size of 0 is refused either way. The strings are
 * independent of the C++ identifiers, so renaming a member leaves the registered name as it is.
 */
#include "engine/scratch_card/register_scratch_card_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/scratch_card/scratch_card.hpp"

namespace Engine {

void RegisterScratchCardTypes(TypeRegistry& r) {
  r.RegisterEnum<ScratchMode>("Engine.ScratchMode", {{"Erase", ScratchMode::Erase}, {"Restore", ScratchMode::Restore}});
  r.RegisterEnum<ProgressAccuracy>(
      "Engine.ProgressAccuracy",
      {{"Low", ProgressAccuracy::Low}, {"Default", ProgressAccuracy::Default}, {"High", ProgressAccuracy::High}});
  // The Init function drops the bool result, so a caller by name learns of a failure from the log
  // or IsInitialized. Fill and Clear pass true and thus ask for a progress update.
  r.Register<ScratchCard>("Engine.ScratchCard")
      .Base<Component>()
      .Property("surface", &ScratchCard::SurfaceTransform, &ScratchCard::SetSurfaceTransform)
      .Property("surfaceMaterial", &ScratchCard::SurfaceMaterial, &ScratchCard::SetSurfaceMaterial)
      .Property("brushMaterial", &ScratchCard::BrushMaterial, &ScratchCard::SetBrushMaterial)
      .Property("brushSize", &ScratchCard::BrushSize, &ScratchCard::SetBrushSize)
      .Property("mode", &ScratchCard::Mode, &ScratchCard::SetMode)
      .Property("scratchOffset", &ScratchCard::ScratchOffset, &ScratchCard::SetScratchOffset)
      .Field("selectable", &ScratchCard::selectable)
      .Function("Init", [](ScratchCard& c) { c.Init(); })
      .Function("Fill", [](ScratchCard& c) { c.Fill(true); })
      .Function("Clear", [](ScratchCard& c) { c.Clear(true); });
  r.Register<EraseProgress>("Engine.EraseProgress")
      .Base<Component>()
      .Field("card", &EraseProgress::card)
      .Property("progressMaterial", &EraseProgress::ProgressMaterial, &EraseProgress::SetProgressMaterial)
      .Property("sampleSourceTexture", &EraseProgress::SampleSourceTexture, &EraseProgress::SetSampleSourceTexture)
      .Property("accuracy", &EraseProgress::Accuracy, &EraseProgress::SetAccuracy)
      .Function("ResetProgress", [](EraseProgress& p) { p.ResetProgress(); })
      .Function("MarkFilled", [](EraseProgress& p) { p.MarkFilled(); });
}

}  // namespace Engine
