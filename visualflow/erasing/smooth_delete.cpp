/*
 * Prepares a sprite as a scratch card, follows the finger over it and finishes once enough has
 * been rubbed. OnExecuting prepares the card, then subscribes the finger handlers and polls
 * isCompleted. FingerDownHandler opens a stroke, FingerUpdateHandler reports the moving point, and
 * FingerUpHandler measures the mask and sets isCompleted for the poll to find. InitScratchCard may
 * replace maskSpriteRenderer with a copy that has its own texture, and later code then works on
 * the copy. Event subscribers may destroy the step, so the handlers hold a reference to it and
 * test IsDestroyed after raising.
 */
#include "visualflow/erasing/smooth_delete.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/sprite_skin.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace VisualFlow::Erasing {

namespace {

// The service is looked up at each call and not cached. The finger handlers use the result without
// a null test, so an audio service must be registered before the first touch arrives.
std::shared_ptr<Services::IAudioService> Audio() {
  return Kel::Services::ServiceLocator::GetService<Services::IAudioService>();
}
std::shared_ptr<Services::IVibrationService> Vibration() {
  return Kel::Services::ServiceLocator::GetService<Services::IVibrationService>();
}

// A shader set on the step wins over the lookup by name. A failed lookup throws with the name in
// the message, so no material is created from a null shader.
std::shared_ptr<Engine::Shader> Resolve(const std::shared_ptr<Engine::Shader>& set, const char* name) {
  if (set) return set;
  auto found = Engine::Shader::Find(name);
  if (!found) throw Engine::NullReferenceException(std::string("SmoothDelete: no shader \"") + name + "\"");
  return found;
}

}  // namespace

// Without an eraseProgress the result is 0, which IsBeingDeleted reads as not started.
float SmoothDelete::DeleteProgress() const { return eraseProgress ? eraseProgress->GetProgress() : 0.0f; }

// The threshold itself counts in both modes. With a target of 0.75, erasing completes at 0.75 or
// 0.9 but not at 0.7, while restoring completes at 0.75 or 0.7 but not at 0.9.
bool SmoothDelete::IsCompleteAt(float progress) const {
  return scratchMode == Engine::ScratchMode::Restore ? progress <= targetDeletePercentage
                                                     : progress >= targetDeletePercentage;
}

// InitScratchCard sets mainCamera_ to the main camera again, so a camera given here lasts until
// the next preparation.
void SmoothDelete::SetMainCamera(Engine::Ref<Engine::Camera> camera) {
  mainCamera_ = std::move(camera);
  if (scratchCard)
    if (Engine::ScratchData* data = scratchCard->Data()) data->camera = mainCamera_;
}

// Both scratchCard and eraseProgress must be set, as neither is tested here.
void SmoothDelete::ResetDeleteProgress() {
  eraseProgress->ResetProgress();
  scratchCard->ResetRenderTexture();
}

Engine::Routine SmoothDelete::DelayFrame() {
  co_yield Engine::Routines::WaitForSeconds(0.1f);
  // The flag is read after the wait, so a step that completes within the 0.1 s keeps its result.
  if (!isCompleted) ResetDeleteProgress();
}

Engine::Routine SmoothDelete::Vibrate() {
  for (;;) {
    co_yield Engine::Routines::WaitForSeconds(0.2f);
    Vibration()->PlayLoopDefault();
  }
}

Engine::Task<> SmoothDelete::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // With this stand-by condition in place FingerUpHandler can call Check without a null test, and
  // the progress alone decides.
  if (!completeCondition) completeCondition = GetSceneObject().AddComponent<Conditions::AlwaysTrue>();
}

Engine::Task<> SmoothDelete::OnExecuting(Engine::CancellationToken cancellationToken) {
  // A new run rubs anew: the card is prepared again, so the last run's result must not end it.
  isCompleted = false;
  // The stroke state is cleared too, so a finger still held from before this run has no effect
  // until it is pressed again.
  isFingerDowned = false;
  isFirstDrag = true;
  // Preparation comes before subscribing: if it throws, no touch handler is left behind, and no
  // handler sees a half-prepared card.
  InitScratchCard();
  Subscribe();
  std::exception_ptr failure;
  try {
    co_await Actions::PollUntil(
        *this, [this] { return isCompleted; }, cancellationToken);
  } catch (...) {
    // The exception is held so that the handlers are removed on this path as well, then it goes on
    // to the caller.
    failure = std::current_exception();
  }
  Unsubscribe();
  if (failure) std::rethrow_exception(failure);
}

void SmoothDelete::Dispose() {
  VisualAction::Dispose();
  Unsubscribe();
  // The handler captures this step, so it has to leave the card's event before the step is gone.
  // Clearing the reference makes a second Dispose skip the removal.
  if (textureEventCard_ && onCardTexture_) textureEventCard_->OnRenderTextureInitialized.Remove(onCardTexture_);
  textureEventCard_ = nullptr;
}

void SmoothDelete::Subscribe() {
  // Dropping earlier subscriptions first keeps a repeated run from handling each touch twice.
  Unsubscribe();
  downToken_ = Engine::Touch::OnFingerDown().Add([this](Engine::Finger& f) { FingerDownHandler(f); });
  updateToken_ = Engine::Touch::OnFingerUpdate().Add([this](Engine::Finger& f) { FingerUpdateHandler(f); });
  upToken_ = Engine::Touch::OnFingerUp().Add([this](Engine::Finger& f) { FingerUpHandler(f); });
}

void SmoothDelete::Unsubscribe() {
  // The touch module can be gone by the time the step is disposed, and then there are no events
  // left to remove from.
  if (!Engine::Player::TryModule<Engine::Touch>()) return;
  Engine::Touch::OnFingerDown().Remove(downToken_);
  Engine::Touch::OnFingerUpdate().Remove(updateToken_);
  Engine::Touch::OnFingerUp().Remove(upToken_);
  downToken_ = updateToken_ = upToken_ = 0;
}

void SmoothDelete::InitScratchCard() {
  if (!scratchCard) throw Engine::NullReferenceException("SmoothDelete: scratchCard is not set");
  if (!eraseProgress) throw Engine::NullReferenceException("SmoothDelete: eraseProgress is not set");
  if (!maskSpriteRenderer || !maskSpriteRenderer->GetSprite())
    throw Engine::NullReferenceException("SmoothDelete: maskSpriteRenderer has no sprite");

  const Engine::Bounds bounds = maskSpriteRenderer->GetBounds();
  // The path hint is the diagonal of the sprite's bounds: centre (2, 1, 0) with extents (1, 0.5,
  // 0) gives (1, 0.5, 0) and (3, 1.5, 0). It is taken before the renderer may be replaced.
  path_ = {bounds.center - bounds.extents, bounds.center + bounds.extents};
  mainCamera_ = Engine::Camera::Main();

  // The resolved shaders are stored in the fields, so the next preparation finds them set and
  // skips the lookup.
  maskShader = Resolve(maskShader, "ScratchCard/Mask");
  brushShader = Resolve(brushShader, "ScratchCard/Brush");
  maskProgressShader = Resolve(maskProgressShader, "ScratchCard/MaskProgress");

  if (!scratchCard->SurfaceMaterial()) {
    auto material = Engine::Material::Create(maskShader);
    material->SetMainTexture(maskSpriteRenderer->GetSprite()->GetTexture());
    scratchCard->SetSurfaceMaterial(material);
  }
  // This may change maskSpriteRenderer and its texture, so UpdateCardSprite follows to point the
  // surface material at the texture now in use.
  ValidateSpriteIfItBelongToAtlas();
  UpdateCardSprite(maskSpriteRenderer->GetSprite());

  if (!scratchCard->BrushMaterial()) {
    auto material = Engine::Material::Create(brushShader);
    material->SetMainTexture(brushMaskTexture);
    scratchCard->SetBrushMaterial(material);
  }
  scratchCard->SetBrushSize(eraseTextureScale);

  if (!eraseProgress->ProgressMaterial()) {
    eraseProgress->SetProgressMaterial(Engine::Material::Create(maskProgressShader));
    eraseProgress->SetSampleSourceTexture(scratchSurfaceSpriteHasAlpha);
  }
  eraseProgress->SetAccuracy(Engine::ProgressAccuracy::Default);
  scratchCard->SetMode(scratchMode);
  // On the first preparation UpdateCardSprite ran before the progress material existed and could
  // not set its source texture, so it is set here.
  SetProgressSourceTexture();

  scratchCard->SetSurfaceTransform(maskSpriteRenderer->GetSceneObject().TransformRef());
  maskSpriteRenderer->SetSharedMaterial(scratchCard->SurfaceMaterial());
  scratchCard->SetRenderType(Engine::ScratchCardRenderType::SpriteRenderer, mainCamera_);
  scratchCard->SetBrushSize(eraseTextureScale);

  // The handler is made once and kept, because removing it from the event needs the same handler
  // that was added.
  if (!onCardTexture_) {
    onCardTexture_ = [this](std::shared_ptr<Engine::RenderTexture> texture) {
      if (eraseProgress && eraseProgress->ProgressMaterial())
        eraseProgress->ProgressMaterial()->SetMainTexture(texture);
    };
  }
  // scratchCard may have been changed since the last run, so the handler is taken off the card
  // that has it, which also prevents a double entry on the same card.
  if (textureEventCard_) textureEventCard_->OnRenderTextureInitialized.Remove(onCardTexture_);
  // The handler is in place before Init, so a texture event raised during Init already reaches the
  // progress material.
  scratchCard->OnRenderTextureInitialized.Add(onCardTexture_);
  textureEventCard_ = scratchCard;

  // Handlers of the texture event are user code: hold the card and progress across the calls.
  const Engine::Ref<Engine::ScratchCard> card = scratchCard;
  const Engine::Ref<Engine::EraseProgress> progress = eraseProgress;
  if (!card->Init()) throw Engine::NullReferenceException("SmoothDelete: the scratch card did not initialise");
  // Restoring begins with the progress marked as filled and works down to the target; erasing
  // works up to it.
  if (scratchMode == Engine::ScratchMode::Restore) {
    card->Fill(false);
    progress->MarkFilled();
  } else {
    card->Clear(true);
    card->ResetRenderTexture();
  }
}

void SmoothDelete::UpdateCardSprite(const std::shared_ptr<Engine::Sprite>& sprite) {
  if (scratchCard->SurfaceMaterial() && maskSpriteRenderer->GetSprite())
    scratchCard->SurfaceMaterial()->SetMainTexture(maskSpriteRenderer->GetSprite()->GetTexture());
  if (eraseProgress->ProgressMaterial()) SetProgressSourceTexture();
  maskSpriteRenderer->SetSharedMaterial(scratchCard->SurfaceMaterial());
  if (sprite) maskSpriteRenderer->SetSprite(sprite);
}

// Does nothing when the sprite is flagged as having no alpha or when the progress material is not
// there yet, so it can be called at either stage of the preparation.
void SmoothDelete::SetProgressSourceTexture() {
  if (!scratchSurfaceSpriteHasAlpha || !eraseProgress->ProgressMaterial()) return;
  eraseProgress->ProgressMaterial()->SetTexture("_SourceTex", maskSpriteRenderer->GetSprite()->GetTexture());
}

void SmoothDelete::ValidateSpriteIfItBelongToAtlas() {
  const auto source = maskSpriteRenderer->GetSprite();
  const auto atlas = source->GetTexture();
  const Engine::Rect rect = source->TextureRect();
  // The card's material takes the sprite's whole texture, so a sprite that fills only part of one
  // needs its own. A 128 by 64 sprite in a 512 by 512 atlas goes on to be copied; one that fills
  // its texture returns here.
  if (!(rect.width < static_cast<float>(atlas->Width()) || rect.height < static_cast<float>(atlas->Height()))) return;

  // The cast drops fractions, so 63.9 becomes 63, and the lower bound of 1 keeps a width of 0.4
  // from giving an empty texture.
  const int width = std::max(1, static_cast<int>(rect.width));
  const int height = std::max(1, static_cast<int>(rect.height));
  auto texture = Engine::Texture2D::Create(width, height, Engine::TextureFormat::ARGB32, false);
  const auto pixels = atlas->GetPixels(static_cast<int>(rect.x), static_cast<int>(rect.y), width, height);
  // An unreadable atlas is reported before the copy object is created, so the failure adds nothing
  // to the scene.
  if (pixels.empty())
    throw std::runtime_error("SmoothDelete: the atlas of '" + GetSceneObject().Name() + "' is not readable");
  texture->SetPixels(pixels);
  texture->Apply();

  // The copy takes over position, sorting order, mask interaction and, if there is one, the skin
  // with its bones, because it is drawn in place of the original.
  Engine::SceneObject& sourceObject = maskSpriteRenderer->GetSceneObject();
  auto copyObject = Engine::SceneObject::Create(sourceObject.Name() + " (Clone)", &sourceObject.GetTransform());
  copyObject->GetTransform().SetPosition(sourceObject.GetTransform().Position());
  copyObject->GetTransform().SetRotation(Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  copyObject->GetTransform().SetLocalScale(Engine::Vector3(1.0f));
  auto copy = copyObject->AddComponent<Engine::SpriteRenderer>();
  copy->SetSprite(source);
  copy->SetSortingOrder(maskSpriteRenderer->SortingOrder());
  copy->SetMaskInteraction(maskSpriteRenderer->MaskInteraction());
  if (auto skin = sourceObject.GetComponent<Engine::SpriteSkin>()) {
    auto copySkin = copyObject->AddComponent<Engine::SpriteSkin>();
    copySkin->autoRebind = true;
    copySkin->alwaysUpdate = true;
    copySkin->rootBone = skin->rootBone;
    copySkin->boneTransforms = skin->boneTransforms;
  }

  auto sprite =
      Engine::Sprite::Create(texture, Engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
                             Engine::Vector2(0.5f), 100.0f);
  // The source mesh in pixels of its own rect, so the copy keeps the outline cut from the atlas.
  std::vector<Engine::Vector2> vertices;
  vertices.reserve(source->Vertices().size());
  // With 100 pixels per unit and a pivot at (64, 32), the vertex (0.5, -0.25) becomes (50 + 64,
  // -25 + 32) = (114, 7).
  for (const auto& v : source->Vertices()) vertices.push_back(v * source->PixelsPerUnit() + source->PivotPixels());
  sprite->OverrideGeometry(vertices, source->Triangles());
  const auto& weights = source->GetBoneWeights();
  std::vector<Engine::BoneWeight> copied;
  // A source without weights leaves the copy's weights cleared (no modulo by zero).
  if (!weights.empty()) {
    copied.resize(sprite->Vertices().size());
    // Equal counts map one to one. With fewer weights than vertices the list repeats: 3 weights
    // over 5 vertices are used as 0, 1, 2, 0, 1.
    for (std::size_t i = 0; i < copied.size(); ++i) copied[i] = weights[i % weights.size()];
  }
  sprite->SetBoneWeights(std::move(copied));
  sprite->SetBones(source->GetBones());
  sprite->SetBindPoses(source->GetBindPoses());
  sprite->SetName(sourceObject.Name() + "(Clone)");
  copy->SetSprite(sprite);

  // The original is hidden by its alpha alone, so its object stays active. The step then refers to
  // the copy, whose sprite fills its texture, so a later preparation makes no second copy.
  Engine::Color color = maskSpriteRenderer->GetColor();
  color.a = 0.0f;
  maskSpriteRenderer->SetColor(color);
  maskSpriteRenderer = copy;
}

// Without a camera the screen position is returned unchanged with z 0, so (300, 200) gives (300,
// 200, 0).
Engine::Vector3 SmoothDelete::WorldPoint(const Engine::Finger& finger) const {
  const Engine::Vector2& screen = finger.ScreenPosition();
  if (!mainCamera_) return Engine::Vector3(screen.x, screen.y, 0.0f);
  return mainCamera_->ScreenToWorldPoint(Engine::Vector3(screen.x, screen.y, 0.0f));
}

void SmoothDelete::FingerDownHandler(Engine::Finger& finger) {
  // Subscribers may destroy this step; its memory stays until the handler returns.
  const auto keep = shared_from_this();
  // A press that begins over the GUI opens no stroke, and its later updates are ignored even when
  // the finger slides off the GUI.
  if (finger.IsOverGui()) {
    isFingerDowned = false;
  } else {
    isFingerDowned = true;
    onStartDelete_.Raise(WorldPoint(finger));
    if (IsDestroyed()) return;
  }
  Vibration()->PlayLoopDefault();
}

void SmoothDelete::FingerUpdateHandler(Engine::Finger& finger) {
  if (selectable && !selectable->IsSelected()) return;
  if (!isFingerDowned || finger.IsOverGui()) return;
  const auto keep = shared_from_this();
  const Engine::Vector2 screen = finger.ScreenPosition();
  // The first update only sets the starting position: moved is then zero, so the pick sound plays
  // without the rubbing sound.
  if (isFirstDrag) {
    isFirstDrag = false;
    prevFingerPosition = screen;
    Audio()->PlaySound(pickToolSound);
  }
  const Engine::Vector2 moved = screen - prevFingerPosition;
  // The squared length is compared, so the limit is 0.00001 screen units. A resting finger makes
  // neither sound nor vibration, though onDeleting_ is still raised.
  if (moved.x * moved.x + moved.y * moved.y >= 1e-10f) {
    Audio()->PlaySound(soundFX);
    // When both flags are set the default vibration wins over the weak one.
    if (vibrateOnMove)
      Vibration()->PlayLoopDefault();
    else if (lightVibrateOnMove)
      Vibration()->PlayLoopWeak();
  }
  const Engine::Vector3 w = WorldPoint(finger);
  // The offset is added in x and y, but its z replaces the point's: (2, 3, -10) with offset (0.5,
  // 1, -1) gives (2.5, 4, -1).
  onDeleting_.Raise(Engine::Vector3(w.x + brushHeaderOffset.x, w.y + brushHeaderOffset.y, brushHeaderOffset.z));
  if (IsDestroyed()) return;
  prevFingerPosition = screen;
}

void SmoothDelete::FingerUpHandler(Engine::Finger& /*finger*/) {
  const auto keep = shared_from_this();
  isFirstDrag = true;
  Audio()->StopSound(soundFX);
  onStopDelete_.Raise();
  if (IsDestroyed()) return;
  isFingerDowned = false;
  // Measured now from the card's mask, so the decision never rests on a stale report.
  const Engine::Ref<Engine::EraseProgress> progress = eraseProgress;
  // Both references are copied before UpdateProgress, so a change to the fields during that call
  // does not affect the rest of the handler.
  const Engine::Ref<Conditions::VisualCondition> condition = completeCondition;
  if (!progress) return;
  progress->UpdateProgress();
  if (IsDestroyed() || !progress) return;
  // The condition is asked only when the progress has reached the target. If either says no, the
  // step keeps waiting for the next lift.
  isCompleted = IsCompleteAt(progress->GetProgress()) && condition->Check();
}

// One listed step with progress above 0, even 0.01, gives false; an empty list gives true.
bool IsOnlyDeleteCorrectTarget::Check() {
  for (const auto& step : fakeDeletes)
    if (step->IsBeingDeleted()) return false;
  return true;
}

}  // namespace VisualFlow::Erasing
