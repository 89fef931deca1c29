/*
 * Keeps track of which objects are selected and lets new fingers select the topmost object under
 * them. Enabled finger-selectables enter a shared module, which listens to the touch system: a
 * finger going down leads to a ray pick and a Select, and a finger going up notifies the objects
 * it holds. A selection remembers its finger by serial rather than by pointer, because finger
 * records are reused. The module's two lists hold raw pointers, so components take themselves out
 * when disabled, deselected or destroyed.
 */
#include "engine/touch/touch_selectable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch.hpp"

namespace Engine {

namespace {

struct SelectorModule final : IEngineModule {
  Ref<Camera> camera;
  int layerMask = Physics2D::DefaultRaycastLayers;
  bool deselectOthers = false;
  bool deselectOnEmpty = false;
  bool deselectLifted = true;
  bool ignoreStartedOverGui = true;
  std::function<std::optional<int64_t>(const SceneObject&)> sortingProvider;
  std::vector<TouchSelectableByFinger*> byFinger;  // enabled
  // Holds selections made by code as well as by finger, in the order they were made.
  std::vector<TouchSelectable*> selected;
  bool listening = false;

  static SelectorModule& Get() { return Player::Module<SelectorModule>(); }
  static SelectorModule* TryGet() { return Player::TryModule<SelectorModule>(); }

  void Listen() {
    // Subscribes once only; a second subscription would handle each finger twice.
    if (listening) return;
    listening = true;
    Touch::SelectionPhase().Add([this](Finger& f) { OnDown(f); });
    Touch::OnFingerUp().Add([this](Finger& f) { OnUp(f); });
  }

  void OnDown(Finger& finger) {
    // A touch that began on the UI leaves the selection entirely alone, even with deselectOnEmpty
    // on.
    if (ignoreStartedOverGui && finger.startedOverGui) return;
    // Comes before the pick and Select because Select ignores an object that is still selected,
    // which would then keep the serial of its old finger.
    if (deselectLifted) DeselectLifted();
    Ref<TouchSelectableByFinger> top = Selector::PickAt(finger.screenPosition);
    if (!top) {
      if (deselectOnEmpty) DeselectAllBut(nullptr);
      return;
    }
    // The picked object is spared, so if it is already selected it stays so without a deselect and
    // select pair.
    if (deselectOthers) DeselectAllBut(top.Get());
    top->Select(&finger);
  }

  // Deselects the selected finger-selectables that `ends` picks, over a snapshot: a deselect
  // handler may switch others on or off.
  template <class Ends>
  void DeselectByFinger(Ends ends) {
    // Walks the enabled finger-selectables only; plain TouchSelectable components and disabled
    // ones keep their selection.
    ScratchVector<TouchSelectableByFinger*> all;
    all->assign(byFinger.begin(), byFinger.end());
    for (TouchSelectableByFinger* s : *all)
      if (!s->IsDestroyed() && s->IsSelected() && ends(*s)) s->Deselect();
  }
  // Selections whose finger has lifted end at the next touch; those of fingers still down stay,
  // so two fingers can hold two objects. One touched again is selected afresh by its new finger.
  void DeselectLifted() {
    // The record of a lifted finger is dropped at the start of the next frame's processing, and
    // from then on SelectingFinger returns null.
    DeselectByFinger([](const TouchSelectable& s) { return s.SelectedByFinger() && !s.SelectingFinger(); });
  }
  void DeselectAllBut(const TouchSelectable* keep) {
    DeselectByFinger([keep](const TouchSelectable& s) { return &s != keep; });
  }

  void OnUp(Finger& finger) {
    ScratchVector<TouchSelectable*> snapshot;
    snapshot->assign(selected.begin(), selected.end());
    for (TouchSelectable* s : *snapshot) {
      // A handler may have deselected or destroyed a later one already.
      if (std::find(selected.begin(), selected.end(), s) == selected.end() || s->IsDestroyed()) continue;
      // The comparison works during the up event because the lifted finger is still listed in that
      // frame.
      if (!s->IsSelected() || s->SelectingFinger() != &finger) continue;
      s->OnSelectUp().Raise(finger);
      if (s->deselectOnUp && s->IsSelected()) s->Deselect();
    }
  }
};

// Candidate order: true when a lies above b.
bool Above(const TouchSelectableByFinger& a, float da, const TouchSelectableByFinger& b, float db) {
  // Sorting keys decide only when both candidates have one and they differ: key 3 beats key 1 even
  // from further away. Otherwise the nearer hit wins, and distances within 0.00001 count as equal
  // and fall through to the higher instance ID.
  const auto ka = a.SortingKey(), kb = b.SortingKey();
  if (ka && kb && *ka != *kb) return *ka > *kb;
  if (std::fabs(da - db) > 1e-5f) return da < db;
  return a.GetInstanceID() > b.GetInstanceID();
}

}  // namespace

TouchSelectable::~TouchSelectable() = default;

void TouchSelectable::SetSelected(bool selected) {
  if (selected)
    Select(nullptr);
  else
    Deselect();
}

// Does nothing while already selected, so a second finger cannot take over a held object. State
// and list are updated before the event, so handlers see the object as selected.
void TouchSelectable::Select(Finger* finger) {
  if (selected_ || IsDestroyed()) return;
  selected_ = true;
  fingerSerial_ = finger ? finger->serial : 0;
  auto& module = SelectorModule::Get();
  module.selected.push_back(this);
  onSelect_.Raise(finger);
}

void TouchSelectable::Deselect() {
  if (!selected_) return;
  // Cleared before the event is raised, so a handler that calls Deselect again returns at once.
  selected_ = false;
  fingerSerial_ = 0;
  if (auto* module = SelectorModule::TryGet()) std::erase(module->selected, this);
  onDeselect_.Raise();
}

Finger* TouchSelectable::SelectingFinger() const {
  // Checks for the touch module first, so asking for the finger works without one and gives null.
  if (fingerSerial_ == 0 || !Player::TryModule<Touch>()) return nullptr;
  return Touch::FindBySerial(fingerSerial_);
}

// Removes the pointer without raising the deselect event.
void TouchSelectable::OnDestroy() {
  if (auto* module = SelectorModule::TryGet()) std::erase(module->selected, this);
}

// An installed provider replaces the renderer key completely; if it returns no value, the pick
// falls back to distance.
std::optional<int64_t> TouchSelectableByFinger::SortingKey() const {
  auto* module = SelectorModule::TryGet();
  if (module && module->sortingProvider) return module->sortingProvider(GetSceneObject());
  return Selector::RendererSortingKey(GetSceneObject());
}

// Layer 2 with order -5 gives 2 * 4294967296 - 5 = 8589934587, still above any order in layer 1.
// An object without a renderer has no key.
std::optional<int64_t> Selector::RendererSortingKey(const SceneObject& object) {
  auto renderer = object.GetComponent<Renderer>();
  if (!renderer) return std::nullopt;
  // Layer first, then order within the layer: the order fits in the low 32 bits.
  return static_cast<int64_t>(renderer->SortingLayerValue()) * (int64_t{1} << 32) + renderer->SortingOrder();
}

void TouchSelectableByFinger::OnEnable() {
  auto& module = SelectorModule::Get();
  module.Listen();
  module.byFinger.push_back(this);
}

// Disabling ends picking only: a selected object stays selected, and DeselectAll still reaches it.
void TouchSelectableByFinger::OnDisable() {
  if (auto* module = SelectorModule::TryGet()) std::erase(module->byFinger, this);
}

void Selector::SetCamera(const Ref<Camera>& camera) { SelectorModule::Get().camera = camera; }
void Selector::SetLayerMask(int mask) { SelectorModule::Get().layerMask = mask; }
void Selector::SetDeselectOthers(bool value) { SelectorModule::Get().deselectOthers = value; }
void Selector::SetDeselectOnEmpty(bool value) { SelectorModule::Get().deselectOnEmpty = value; }
void Selector::SetDeselectLifted(bool value) { SelectorModule::Get().deselectLifted = value; }
void Selector::SetIgnoreStartedOverGui(bool value) { SelectorModule::Get().ignoreStartedOverGui = value; }
void Selector::SetSortingOrderProvider(std::function<std::optional<int64_t>(const SceneObject&)> provider) {
  SelectorModule::Get().sortingProvider = std::move(provider);
}
void Selector::EnsureActive() { SelectorModule::Get().Listen(); }

// Covers selections by code and disabled objects too. The copy is needed because each Deselect
// erases from the list being walked.
void Selector::DeselectAll() {
  auto* module = SelectorModule::TryGet();
  if (!module) return;
  ScratchVector<TouchSelectable*> snapshot;
  snapshot->assign(module->selected.begin(), module->selected.end());
  for (TouchSelectable* s : *snapshot)
    if (!s->IsDestroyed()) s->Deselect();
}

Ref<TouchSelectableByFinger> Selector::PickAt(const Vector2& screen) {
  auto& module = SelectorModule::Get();
  // With nothing to pick, the raycast is skipped.
  if (module.byFinger.empty()) return {};
  Ref<Camera> camera = module.camera ? module.camera : Camera::Main();
  if (!camera) return {};
  const Ray ray = camera->ScreenPointToRay(screen);
  TouchSelectableByFinger* best = nullptr;
  float bestDistance = 0.0f;
  ScratchVector<RaycastHit2D> hits;
  Physics2D::GetRayIntersectionAll(ray, *hits, Physics2D::Infinity, module.layerMask);
  for (const RaycastHit2D& hit : *hits) {
    Collider2D* collider = hit.collider.TryGet();
    if (!collider) continue;
    // Searches upward from the collider, so colliders on child objects count for the selectable
    // above them.
    auto candidateRef = collider->GetComponentInParent<TouchSelectableByFinger>();
    TouchSelectableByFinger* candidate = candidateRef.TryGet();
    if (!candidate || !candidate->IsActiveAndEnabled()) continue;
    // Keeps a running best, so the hits may come in any order. When one object is hit through
    // several colliders, a nearer hit replaces its recorded distance.
    if (!best || Above(*candidate, hit.distance, *best, bestDistance)) {
      best = candidate;
      bestDistance = hit.distance;
    }
  }
  return best ? RefTo(best) : Ref<TouchSelectableByFinger>();
}

}  // namespace Engine
