#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/render/material.hpp"
#include "engine/scratch_card/scratch_card.hpp"

namespace Engine {

// Kept for the package's API: the CPU count is exact at every level.
enum class ProgressAccuracy { Low = 0, Default = 1, High = 2 };

// Reports the rubbed share of a scratch card's mask, 0..1, recomputed (and OnProgress raised) at
// the end of every frame in which the card was painted or asked for a progress update. With
// SampleSourceTexture on, only mask pixels over visible texels (alpha > 0) of the progress
// material's "_SourceTex" count. The count is incremental (the mask keeps it per stamp), so a
// recomputation costs the same whatever the mask's size.
class EraseProgress : public Component {
 public:
  // The card measured; null: the ScratchCard on the same object.
  Ref<ScratchCard> card;

  const std::shared_ptr<Material>& ProgressMaterial() const { return progressMaterial_; }
  void SetProgressMaterial(std::shared_ptr<Material> material) { progressMaterial_ = std::move(material); }
  bool SampleSourceTexture() const { return sampleSourceTexture_; }
  void SetSampleSourceTexture(bool sample) { sampleSourceTexture_ = sample; }
  ProgressAccuracy Accuracy() const { return accuracy_; }
  void SetAccuracy(ProgressAccuracy accuracy) { accuracy_ = accuracy; }

  float GetProgress() const { return progress_; }
  // Recomputes now and raises OnProgress.
  void UpdateProgress();
  // Reported progress 0 (ResetProgress) or 1 (MarkFilled) until the next recomputation; both
  // raise OnProgress.
  void ResetProgress();
  void MarkFilled();

  Event<float> OnProgress;

 protected:
  void LateUpdate() override;

 private:
  ScratchCard* Card() const;
  void RefreshCounting(ScratchCard& card);
  void Report(float progress);

  std::shared_ptr<Material> progressMaterial_;
  bool sampleSourceTexture_ = false;
  ProgressAccuracy accuracy_ = ProgressAccuracy::Default;
  float progress_ = 0.0f;
  uint64_t seenPaint_ = 0;
  // What the counted pixels were built from; rebuilt when any of it changes.
  uint64_t countedMask_ = 0;
  bool countedSampled_ = false;
  std::shared_ptr<Texture> countedSource_;
  int countedSourceApplies_ = -1;
  bool countingMade_ = false;
};

}  // namespace Engine
