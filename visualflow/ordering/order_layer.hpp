#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/delegate.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/finger.hpp"
#include "visualflow/gestures/swipe_direction.hpp"

namespace VisualFlow::Ordering {

// One item's drawing-order handle.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void SetOrderLayer(int order) = 0;
  virtual int GetOrderLayer() const = 0;
};

// Entries may be empty (a trigger without a target) or name a destroyed item; every reader skips
// those.
using RendererList = std::vector<Engine::Ref<IRenderer>>;

class ISortingOrderOrganizer {
 public:
  virtual ~ISortingOrderOrganizer() = default;
  virtual void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) = 0;
};

class ISortingOrderTrigger {
 public:
  virtual ~ISortingOrderTrigger() = default;
  virtual Engine::Event<const RendererList&>& TriggeredEvent() = 0;
};

// Sets its renderer's sorting order and mirrors it into the item's depth, threshold − order, so
// that an item drawn higher sits nearer the camera (which looks along +z) and a ray cast into the
// pile meets the item drawn on top first. The threshold starts at 50 and grows in steps of 50
// until it reaches the order; it never shrinks. It is one value for every live SortingOrder:
// when one item's order pushes it up, every item is moved back by the same amount, so depths keep
// mirroring the drawing order across items (a threshold of each item's own would not once orders
// pass 50). Items whose order lies more than 50 below the threshold sit beyond a 50-unit pick ray.
class SortingOrder : public Engine::Component, public IRenderer {
 public:
  static constexpr int kThresholdStep = 50;

  Engine::Ref<Engine::Renderer> renderer;
  Engine::Ref<Engine::Transform> trans;
  int minusThreshold = kThresholdStep;

  void SetOrderLayer(int order) override;
  int GetOrderLayer() const override;
  // Fills `renderer` from the item's own object when it is unset.
  void GetRendererComponent();

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  void PlaceAtDepth();
};

class BaseSortingOrderOrganizer : public Engine::Component, public ISortingOrderOrganizer {
 protected:
  bool WantsFrameSteps() const override { return false; }
};

// Orders by list position, the first item lowest: startOrder + i. The targets are ignored.
class BottomIsHigher : public BaseSortingOrderOrganizer {
 public:
  int startOrder = 10;
  void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) override;
};

// Orders by list position, the first item highest: startOrder + n − i. The targets are ignored.
class TopIsHigher : public BaseSortingOrderOrganizer {
 public:
  int startOrder = 5;
  void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) override;
};

// Puts each target below the current top (the highest order of all, at least 0) one above it, in
// target order; a target already at the top keeps its order. Empty targets are skipped.
class MoveToTop : public BaseSortingOrderOrganizer {
 public:
  void Organize(const RendererList& targetRenderers, const RendererList& allRenderers) override;
};

class BaseSortingOrderTrigger : public Engine::Component, public ISortingOrderTrigger {
 public:
  Engine::Event<const RendererList&> OnTriggered;

  Engine::Event<const RendererList&>& TriggeredEvent() override { return OnTriggered; }
  const RendererList& AllRenderers() const { return allRenderers_; }
  void SetAllRenderers(RendererList renderers) { allRenderers_ = std::move(renderers); }
  void Initialize(RendererList allRenderers) { SetAllRenderers(std::move(allRenderers)); }
  void Trigger(const RendererList& targetRenderers);
  void Trigger();

 private:
  RendererList allRenderers_;
};

// Fires once, on its first frame (every component of the level exists and has registered).
class TriggerOnLevelStart : public BaseSortingOrderTrigger {
 protected:
  void Start() override;
};

// Fires on a finger down (not over the UI) whose ray, from the finger's world point along this
// component's forward axis, 50 units against sortingLayerMask, hits an item: the one entry of
// `renderers` is the hit object's IRenderer (empty when it has none). Subscribed while enabled.
class TriggerOnSelect : public BaseSortingOrderTrigger {
 public:
  static constexpr float kRayLength = 50.0f;

  int sortingLayerMask = -1;
  RendererList renderers = RendererList(1);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  void OnFingerDown(Engine::Finger& finger);
  uint64_t downToken_ = 0;
};

// Fires, with one empty target, on a swipe (not over the UI) in `direction`. Subscribed while
// enabled.
class TriggerOnSwipe : public BaseSortingOrderTrigger {
 public:
  RendererList renderers = RendererList(1);
  SwipeDirection direction = SwipeDirection::Up;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  void OnFingerSwipe(Engine::Finger& finger);
  uint64_t swipeToken_ = 0;
};

// A trigger paired with the organizer it sets off.
struct Rule {
  Engine::Ref<BaseSortingOrderTrigger> trigger;
  Engine::Ref<BaseSortingOrderOrganizer> organizer;

  const Engine::Ref<BaseSortingOrderTrigger>& Trigger() const { return trigger; }
  const Engine::Ref<BaseSortingOrderOrganizer>& Organizer() const { return organizer; }
};

// Collects, once at creation, every IRenderer on rendererParent and its active descendants (parent
// first, then depth first), hands them to each rule's trigger and subscribes the rule's organizer
// to it, in rule order. The subscriptions are removed when the controller is destroyed, and a
// call never reaches a destroyed controller or organizer.
class OrderLayerController : public Engine::Component {
 public:
  Engine::Ref<Engine::SceneObject> rendererParent;
  std::vector<Rule> rules;
  RendererList renderers;

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  struct Subscription {
    Engine::Ref<BaseSortingOrderTrigger> trigger;
    Engine::Delegate<void(const RendererList&)> handler;
  };
  std::vector<Subscription> subscriptions_;
};

}  // namespace VisualFlow::Ordering
