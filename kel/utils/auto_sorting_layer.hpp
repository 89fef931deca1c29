#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "kel/util/singleton_component.hpp"

namespace Kel::Utils {

class AutoSortingLayer;

// Refreshes the depth of every registered moving AutoSortingLayer late in each frame.
class SortingLayerUpdater : public Util::SingletonComponent<SortingLayerUpdater> {
 public:
  SortingLayerUpdater() { sortingLayers_.reserve(50); }

  static void Add(AutoSortingLayer& layer);
  static void Remove(AutoSortingLayer& layer);
  size_t RegisteredCount() const { return lookup_.size(); }

 protected:
  void LateUpdate() override;

 private:
  void add(AutoSortingLayer& layer);
  void remove(AutoSortingLayer& layer);

  std::vector<Engine::Ref<AutoSortingLayer>> sortingLayers_;
  std::unordered_set<int64_t> lookup_;
};

// Sets its object's z from a height, so objects lower on the screen sort in front: z is the
// reference's world y minus offsetZ. Static objects set it once when switched on; moving ones
// register with the scene's SortingLayerUpdater.
class AutoSortingLayer : public Engine::Component {
 public:
  bool isStatic = false;
  float updatePeriod = 0.1f;
  float offsetZ = 0.0f;
  bool followParrent = false;
  Engine::Ref<Engine::Transform> followTrans;

  bool FollowParent() const { return followParrent; }
  void SetFollowParent(bool value) { followParrent = value; }
  float OffsetZ() const { return offsetZ; }
  void SetOffsetZ(float value) { offsetZ = value; }
  void Follow() { followParrent = true; }

  void Refresh();
  void Tick(float time);
  float LastTimeUpdate() const { return lastTimeUpdate_; }
  bool WantsFrameSteps() const override { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Ref<Engine::Transform> trans_;
  float lastTimeUpdate_ = 0.0f;
};

}  // namespace Kel::Utils
