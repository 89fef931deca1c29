#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/routines/routine.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/scratch_card/scratch_card.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/conditions/visual_condition.hpp"
#include "visualflow/erasing/base_delete.hpp"

namespace VisualFlow::Erasing {

// Turns one sprite into a scratch card and waits until the player has rubbed it away (erase) or
// back (restore) up to the threshold. Completion is decided only at finger up, from the mask as it
// is then, and needs the extra condition too. The card paints by itself once initialised; this
// step prepares it, reacts to the finger with sound, vibration and events, and decides the end.
class SmoothDelete : public Actions::VisualAction,
                     public Actions::IMechanic,
                     public Actions::IPathHint,
                     public IBaseDelete {
 public:
  Engine::Ref<Conditions::VisualCondition> completeCondition;
  Engine::Vector3 brushHeaderOffset{0.0f};
  Engine::Ref<Engine::ScratchCard> scratchCard;
  Engine::Ref<Engine::EraseProgress> eraseProgress;
  Engine::Ref<Engine::SpriteRenderer> maskSpriteRenderer;
  float targetDeletePercentage = 0.8f;
  std::shared_ptr<Engine::Texture> brushMaskTexture;
  float eraseTextureScale = 1.0f;
  bool scratchSurfaceSpriteHasAlpha = true;
  std::shared_ptr<Engine::Shader> maskShader;
  std::shared_ptr<Engine::Shader> brushShader;
  std::shared_ptr<Engine::Shader> maskProgressShader;
  Engine::ScratchMode scratchMode = Engine::ScratchMode::Erase;
  std::string soundFX;
  std::string pickToolSound;
  bool vibrateOnMove = false;
  bool lightVibrateOnMove = false;
  // When set, rubbing counts only while it is selected.
  Engine::Ref<Engine::TouchSelectable> selectable;

  // Run-time state.
  bool isFingerDowned = false;
  bool isCompleted = false;
  Engine::Vector2 prevFingerPosition{0.0f};
  bool isFirstDrag = true;

  float DeleteProgress() const;
  bool IsDeleteComplete() const { return IsCompleteAt(DeleteProgress()); }
  bool IsBeingDeleted() const { return DeleteProgress() > 0.0f; }
  std::vector<Engine::Vector3> Path() const override { return path_; }
  Engine::Ref<Engine::Camera> MainCamera() const { return mainCamera_; }
  // Also gives the camera to the card's scratch data when there is one.
  void SetMainCamera(Engine::Ref<Engine::Camera> camera);

  // Takes effect at the next preparation of the card.
  void SetScratchMode(Engine::ScratchMode mode) { scratchMode = mode; }
  // Progress back to 0 and the card's mask made anew, untouched.
  void ResetDeleteProgress();
  // Frame-stepped helpers for the level: DelayFrame waits 0.1 s of game time and then, unless the
  // step completed, resets the progress; Vibrate pulses every 0.2 s (the first after 0.2 s) until
  // it is stopped. Both end with the step's component.
  Engine::Routine DelayFrame();
  Engine::Routine Vibrate();

  Engine::Event<Engine::Vector3>& OnStartDelete() override { return onStartDelete_; }
  Engine::Event<>& OnStopDelete() override { return onStopDelete_; }
  Engine::Event<Engine::Vector3>& OnDeleting() override { return onDeleting_; }

  void FingerDownHandler(Engine::Finger& finger) override;
  void FingerUpdateHandler(Engine::Finger& finger) override;
  void FingerUpHandler(Engine::Finger& finger) override;

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  bool IsCompleteAt(float progress) const;
  void InitScratchCard();
  void ValidateSpriteIfItBelongToAtlas();
  void UpdateCardSprite(const std::shared_ptr<Engine::Sprite>& sprite);
  void SetProgressSourceTexture();
  void Subscribe();
  void Unsubscribe();
  Engine::Vector3 WorldPoint(const Engine::Finger& finger) const;

  std::vector<Engine::Vector3> path_;
  Engine::Ref<Engine::Camera> mainCamera_;
  Engine::Event<Engine::Vector3> onStartDelete_;
  Engine::Event<> onStopDelete_;
  Engine::Event<Engine::Vector3> onDeleting_;
  Engine::TouchEvent<Engine::Finger&>::Token downToken_ = 0, updateToken_ = 0, upToken_ = 0;
  // The card whose texture event carries our handler; dropped at Dispose, as the card may outlive us.
  Engine::Ref<Engine::ScratchCard> textureEventCard_;
  Engine::Event<std::shared_ptr<Engine::RenderTexture>>::Handler onCardTexture_;
};

// True while the player rubs none of the wrong targets (the steps listed here).
class IsOnlyDeleteCorrectTarget : public Conditions::VisualCondition {
 public:
  bool Check() override;

  std::vector<Engine::Ref<SmoothDelete>> fakeDeletes;
};

}  // namespace VisualFlow::Erasing
