#pragma once
#include "engine/core/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/touch/finger.hpp"

// An erase step as a visualizer sees it: where a stroke starts, where the rubbing point moves and
// when the finger is lifted, plus the finger handlers the step subscribes to the touch events.
// Events keep subscription order and remove by identity.
class IBaseDelete {
 public:
  virtual ~IBaseDelete() = default;

  virtual Engine::Event<Engine::Vector3>& OnStartDelete() = 0;
  virtual Engine::Event<>& OnStopDelete() = 0;
  virtual Engine::Event<Engine::Vector3>& OnDeleting() = 0;

  virtual void FingerDownHandler(Engine::Finger& finger) = 0;
  virtual void FingerUpdateHandler(Engine::Finger& finger) = 0;
  virtual void FingerUpHandler(Engine::Finger& finger) = 0;
};
