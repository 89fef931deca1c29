#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component_type_bits.hpp"
#include "engine/core/object.hpp"

namespace Engine {

class SceneObject;
class Transform;

// The per-frame steps a component may have; each has its frame list, in this order.
enum class StepKind : uint8_t { Update, LateUpdate, FixedUpdate };
inline constexpr size_t kStepKinds = 3;
constexpr size_t Index(StepKind kind) { return static_cast<size_t>(kind); }

// Base of everything attached to a scene object. Callbacks run in this order: Awake (inside the
// spawn call, or at first activation of an inactive object), OnEnable, Start (before the first
// frame step), Update / LateUpdate / FixedUpdate each frame, OnDisable, OnDestroy. Application
// pause, focus and quit reach every live component.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject& GetSceneObject() const;
  Ref<SceneObject> SceneObjectRef() const;
  Transform& GetTransform() const;

  // Own enabled flag (Behaviour.enabled); components that cannot be disabled ignore it.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  Ref<T> GetComponentInParent() const;

  // Holds this component's memory alive (coroutines of a component take one).
  std::shared_ptr<Component> SharedFromThis() { return std::static_pointer_cast<Component>(shared_from_this()); }

  // Set by the routine scheduler when a routine bound to this component starts; switching off a
  // component that never had one skips the search for routines to stop.
  void MarkRoutineOwner() { ownsRoutines_ = true; }

  // Makes a component of type T that knows which switch hooks T really has, so switching it on
  // and off skips the virtual OnEnable/OnDisable calls a type does not override (a pooled copy
  // is switched at every spawn). Components made any other way call every hook.
  template <class T, class... Args>
  static std::shared_ptr<T> Make(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    component->hooks_ = HooksOf<T>();
    component->typeBits_ = ComponentTypeBits<T>::value;
    return component;
  }
  // What Make recorded of the type (see ComponentTypeBits); kAllTypeBits when made otherwise.
  uint8_t TypeBits() const { return typeBits_; }

  // Whether the engine should call Update/LateUpdate/FixedUpdate at all; a component that returns
  // false is left out of the frame lists. Asked once per component, when it first joins them, so
  // the answer must not change over the component's life.
  virtual bool WantsFrameSteps() const { return true; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions mark the step as not overridden, and the engine drops the component from
  // that step's list, so a frame only calls the steps a component really has. Overrides must not
  // call these.
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Called once after the component's object was fully set up by a template or clone, before Awake.
  virtual void OnAfterDeserialize() {}

  void OnDestroyRequested() override;

 private:
  friend class SceneObject;
  friend class World;

  static constexpr uint8_t kHookEnable = 1;
  static constexpr uint8_t kHookDisable = 2;
  static constexpr uint8_t kAllHooks = kHookEnable | kHookDisable;

  // A hook T does not declare names the base's own, of the base's member type. An override
  // declared anywhere below has another class in its type, and one this class may not name
  // fails the test; both count as overridden, so a doubt always keeps the call.
  template <class T>
  static constexpr uint8_t HooksOf() {
    uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>; })
      hooks |= kHookEnable;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>; })
      hooks |= kHookDisable;
    return hooks;
  }

  std::shared_ptr<SceneObject> owner_;  // strong: a component's memory keeps its object's memory alive
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
  bool ownsRoutines_ = false;                  // a bound routine was started on it at some point
  int frameSlots_[kStepKinds] = {-1, -1, -1};  // positions in the frame lists, by StepKind
  bool lacksStep_[kStepKinds] = {};            // the step turned out not to be overridden
  bool frameStepsAsked_ = false;               // WantsFrameSteps was asked (its false sets lacksStep_)
  bool outOfFrameLists_ = false;               // lacks every step: enabling it joins no frame list
  uint8_t hooks_ = kAllHooks;                  // the switch hooks the type overrides (see Make)
  uint8_t typeBits_ = kAllTypeBits;
};

}  // namespace Engine
