/*
 * Derives an object's z from a height. A moving layer registers when enabled, and the updater's
 * LateUpdate then reaches Refresh through Tick; a static layer calls Refresh directly and stays
 * out of the list. The updater keeps an ordered list of references beside a set of instance ids.
 */
#include "kel/utils/auto_sorting_layer.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace Kel::Utils {

void SortingLayerUpdater::Add(AutoSortingLayer& layer) {
  if (auto updater = Instance()) updater->add(layer);
}

void SortingLayerUpdater::Remove(AutoSortingLayer& layer) {
  if (auto updater = DoesInstanceExist()) updater->remove(layer);
}

void SortingLayerUpdater::add(AutoSortingLayer& layer) {
  // The id set turns away a second registration, so a layer is ticked once per pass.
  if (!lookup_.insert(layer.GetInstanceID()).second) return;
  sortingLayers_.push_back(Engine::RefTo(&layer));
}

void SortingLayerUpdater::remove(AutoSortingLayer& layer) {
  if (lookup_.erase(layer.GetInstanceID()) == 0) return;
  auto it = std::find_if(sortingLayers_.begin(), sortingLayers_.end(),
                         [&](const Engine::Ref<AutoSortingLayer>& entry) { return entry.RawUnchecked() == &layer; });
  if (it != sortingLayers_.end()) sortingLayers_.erase(it);
}

void SortingLayerUpdater::LateUpdate() {
  const float now = static_cast<float>(Engine::Time::Elapsed());
  // The size is read again for each entry: a tick may register or remove layers.
  for (size_t i = 0; i < sortingLayers_.size(); ++i) {
    // An entry that yields null is skipped but stays in the list.
    if (AutoSortingLayer* layer = sortingLayers_[i].TryGet()) layer->Tick(now);
  }
}

void AutoSortingLayer::Refresh() {
  if (!trans_) trans_ = GetSceneObject().TransformRef();
  Engine::Transform& own = *trans_;
  // The parent is read again on each refresh, so a new parent takes effect at the next one; this
  // overwrites any followTrans set by hand.
  if (followParrent) followTrans = own.ParentRef();
  const Engine::Transform& reference = followTrans ? *followTrans : own;
  Engine::Vector3 position = own.Position();
  // A reference at y 3 with offsetZ 0.5 gives z 2.5; x and y are kept.
  position.z = reference.Position().y - offsetZ;
  own.SetPosition(position);
}

void AutoSortingLayer::Tick(float time) {
  // Refreshed on every tick; the period is kept for templates that set it.
  lastTimeUpdate_ = time;
  Refresh();
}

void AutoSortingLayer::OnEnable() {
  if (isStatic) {
    Refresh();
    return;
  }
  SortingLayerUpdater::Add(*this);
}

void AutoSortingLayer::OnDisable() {
  if (!isStatic) SortingLayerUpdater::Remove(*this);
}

}  // namespace Kel::Utils
