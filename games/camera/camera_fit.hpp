#pragma once
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/tasks/task.hpp"

namespace Games::Camera {

enum class Constraint { Landscape = 0, Portrait = 1 };

// On the main camera: sets the orthographic size so that UnitsSize (+ offsetUnit) world units fill
// the screen's height (Portrait) or width (Landscape), and publishes the nine anchor points of the
// visible area. The zoom action steps UnitsSize; the game scene calls ResetCamera.
class CameraFit : public Engine::Component {
 public:
  Engine::Vector4 wireColor{1.0f, 1.0f, 1.0f, 1.0f};  // editor drawing only
  float UnitsSize = 1.0f;
  Constraint constraint = Constraint::Portrait;
  // The most recently created fit; never cleared (reads empty once that one is destroyed).
  static Engine::Ref<CameraFit> Instance;
  Engine::Ref<Engine::Camera> camera;
  bool computeOnAwake = true;
  float offsetUnit = 0.0f;
  float startSzie = 0.0f;
  Engine::Vector3 startPos{0.0f};
  bool updateContinuously = true;

  // Without a camera, or with an aspect that is zero or not finite (an empty screen), logs and
  // keeps the last computation.
  void ComputeResolution();
  void ResetCamera();

  float Width() const { return _width; }
  float Height() const { return _height; }
  const Engine::Vector3& BottomLeft() const { return _bl; }
  const Engine::Vector3& BottomCenter() const { return _bc; }
  const Engine::Vector3& BottomRight() const { return _br; }
  const Engine::Vector3& MiddleLeft() const { return _ml; }
  const Engine::Vector3& MiddleCenter() const { return _mc; }
  const Engine::Vector3& MiddleRight() const { return _mr; }
  const Engine::Vector3& TopLeft() const { return _tl; }
  const Engine::Vector3& TopCenter() const { return _tc; }
  const Engine::Vector3& TopRight() const { return _tr; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float _width = 0.0f, _height = 0.0f;
  Engine::Vector3 _bl{0.0f}, _bc{0.0f}, _br{0.0f}, _ml{0.0f}, _mc{0.0f}, _mr{0.0f}, _tl{0.0f}, _tc{0.0f}, _tr{0.0f};
};

enum class AnchorType {
  BottomLeft = 0,
  BottomCenter = 1,
  BottomRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  TopLeft = 6,
  TopCenter = 7,
  TopRight = 8,
};

// Pins its object once to one anchor point of CameraFit::Instance (plus anchorOffset), waiting
// frame by frame for a fit to exist; later camera changes do not move it.
class CameraAnchor : public Engine::Component {
 public:
  AnchorType anchorType = AnchorType::BottomLeft;
  Engine::Vector3 anchorOffset{0.0f};
  bool Placing() const { return placing_; }

 protected:
  void Start() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::Task<> UpdateAnchor();
  bool placing_ = false;  // the running placement routine
};

}  // namespace Games::Camera
