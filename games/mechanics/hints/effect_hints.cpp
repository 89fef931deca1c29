/*
 * Draws attention to sprites with endless alpha pulses, a played timeline or an outline. The
 * pulsing steps each own an AlphaPulses set and empty it before starting new fades; those with one
 * sprite then wait on the fade through PulseAndWait, while those with a list return once the fades
 * are started. HintPoint waits on its timeline instead. SpriteOutline is no script step: it swaps
 * the renderer's material when enabled, and `outlined_` records whether there is a swap to undo.
 */
#include "games/mechanics/hints/effect_hints.hpp"

#include <stdexcept>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/material_property_block.hpp"
#include "engine/tween/tween_task.hpp"

namespace Games::Mechanics::Hints {

Engine::Tween AlphaPulses::Pulse(Engine::SpriteRenderer& sprite, const Settings& settings) {
  // The fade starts from whatever alpha the sprite has, so startAlpha is written first. With 0.2,
  // 0.8 and a duration of 1, alpha is 0.2 at 0 s, 0.8 at 1 s and 0.2 again at 2 s. The other
  // colour channels stay as they are.
  Engine::Color color = sprite.GetColor();
  color.a = settings.startAlpha;
  sprite.SetColor(color);
  // The fade dies with its sprite.
  const Engine::Tween fade = Engine::Tweens::Fade(sprite, settings.endAlpha, settings.duration)
                                 .SetEase(settings.ease)
                                 .SetLoops(-1, Engine::LoopType::Yoyo);
  // The fade loops without end, so this handle is what lets Kill stop it later.
  fades_.push_back(fade);
  return fade;
}

// Nothing here puts the sprites' former alpha back; the next Pulse sets its own start value.
void AlphaPulses::Kill() {
  for (const Engine::Tween& fade : fades_) fade.Kill();
  fades_.clear();
}

namespace {

// Turns an unset or destroyed sprite into a failed run whose message names the hint and the
// zero-based entry. Steps with a single sprite leave `entry` at 0.
Engine::SpriteRenderer& Required(const Engine::Ref<Engine::SpriteRenderer>& sprite, const Engine::Component& owner,
                                 size_t entry = 0) {
  if (!sprite)
    throw Engine::NullReferenceException("The hint '" + owner.GetSceneObject().Name() + "' has no sprite at entry " +
                                         std::to_string(entry));
  return *sprite;
}

// The run of the waiting pulses: it ends when the fade is killed, or at once on cancellation.
Engine::Task<> PulseAndWait(AlphaPulses& pulses, const Engine::Ref<Engine::SpriteRenderer>& sprite,
                            const Engine::Component& owner, const AlphaPulses::Settings& settings,
                            Engine::CancellationToken token) {
  // Killing comes before the sprite check, so a run that fails for want of a sprite has still
  // ended the previous pulse. This function is no coroutine: its body runs during the call, and
  // its reference parameters are not needed once the wait begins.
  pulses.Kill();
  const Engine::Tween fade = pulses.Pulse(Required(sprite, owner), settings);
  return Engine::AwaitTween(fade, std::move(token));
}

}  // namespace

Engine::Task<> HintFadeSpire::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await PulseAndWait(pulses_, uiEffect, *this, {startAlpha, endAlpha, ease, duration}, cancellationToken);
}

Engine::Task<> ShowEffectHint::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await PulseAndWait(pulses_, uiEffect, *this, {startAlpha, endAlpha, ease, duration}, cancellationToken);
}

Engine::Task<> ShowLegacyAnimHint::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  pulses_.Kill();
  const AlphaPulses::Settings settings{startAlpha, endAlpha, ease, duration};
  for (size_t i = 0; i < uiEffects.size(); ++i) {
    const Engine::Transform& entry = Required(uiEffects[i], *this, i).GetTransform();
    Engine::Ref<Engine::SpriteRenderer> child;
    // Child 0 alone is considered, and the count is tested before it is fetched. The entry's own
    // sprite only leads to that child and is not faded.
    if (entry.ChildCount() > 0) child = entry.GetChild(0).GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    // Fades started for earlier entries are already in `pulses_`, so the next run's Kill reaches
    // them even though this run fails.
    if (!child)
      throw Engine::NullReferenceException("The hint '" + GetSceneObject().Name() +
                                           "' finds no sprite on the first child of entry " + std::to_string(i));
    pulses_.Pulse(*child, settings);
  }
  co_return;
}

Engine::Task<> ShowMultipleHintEffect::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  pulses_.Kill();
  const AlphaPulses::Settings settings{startAlpha, endAlpha, ease, duration};
  for (size_t i = 0; i < uiEffects.size(); ++i) pulses_.Pulse(Required(uiEffects[i], *this, i), settings);
  co_return;
}

Engine::Task<> HintPoint::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Held for the whole play: the level may go while the timeline runs.
  const auto played = timeline.Lock();
  if (!played) throw Engine::NullReferenceException("The hint '" + GetSceneObject().Name() + "' has no timeline");
  co_await played->Play().AttachExternalCancellation(cancellationToken);
}

Engine::Ref<Engine::SpriteRenderer> SpriteOutline::spriteRenderer() {
  // A renderer assigned beforehand is used as it is. A lookup that finds nothing is tried again on
  // the next call.
  if (!_spriteRenderer) _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
  return _spriteRenderer;
}

std::shared_ptr<Engine::Material> SpriteOutline::defaultMaterial() {
  return Engine::Assets::Load<Engine::Material>("Sprite-Outline");
}

void SpriteOutline::OnEnable() {
  const auto renderer = spriteRenderer();
  if (!renderer) {
    Engine::Log::Error("SpriteOutline on '" + GetSceneObject().Name() + "' finds no sprite renderer");
    return;
  }
  auto outline = defaultMaterial();
  if (!outline) {
    Engine::Log::Error("SpriteOutline on '" + GetSceneObject().Name() + "' has no \"Sprite-Outline\" material");
    return;
  }
  // Saved before the swap; afterwards the renderer would report the outline material, and
  // disabling would restore that.
  _preMat = renderer->SharedMaterial();
  renderer->SetSharedMaterial(std::move(outline));
  outlined_ = true;
  UpdateOutline(_outlineSize);
}

void SpriteOutline::OnDisable() {
  // Without a completed swap `_preMat` was not taken from the renderer in this enable, so it must
  // not be written back.
  if (!outlined_) return;
  outlined_ = false;
  if (const auto renderer = spriteRenderer()) renderer->SetSharedMaterial(_preMat);
}

void SpriteOutline::UpdateOutline(float size) {
  const auto renderer = spriteRenderer();
  if (!renderer) return;
  Engine::MaterialPropertyBlock block;
  // The current block is read first so that properties set by others survive the write. The values
  // lie on this renderer alone, leaving the shared outline material unchanged for other sprites.
  // `size` is not stored: the next enable or OnValidate applies `_outlineSize` again.
  renderer->GetPropertyBlock(block);
  block.SetFloat("_OutlineSize", size);
  block.SetColor("_OutlineColor", color);
  renderer->SetPropertyBlock(block);
}

void SpriteOutline::OnValidate() {
  if (outlined_ && IsActiveAndEnabled()) UpdateOutline(_outlineSize);
}

}  // namespace Games::Mechanics::Hints
