#pragma once
#include <memory>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/color.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/touch.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Drawing {

// Trace a shape in one stroke: an invisible check box sits around each child of pointRoot, the
// stroke is drawn as a line under a pencil that follows the pen tip (PenOffset above the finger),
// and the step completes at the finger up of a stroke whose pen tip passed every box, in any
// order. Any other finger up wipes the line and the ticks. A cancellation ends the step normally.
class Draw : public Actions::VisualAction, public Actions::IPathHint, public Actions::IMechanic {
 public:
  struct CheckBoundState {
    explicit CheckBoundState(const Engine::Bounds& bounds) : bounds_(bounds) {}
    const Engine::Bounds& Bounds() const { return bounds_; }
    bool Done = false;

   private:
    Engine::Bounds bounds_;
  };

  float lineWidth = 0.15f;
  Engine::Vector3 checkBoxSize{2.0f, 2.0f, 2.0f};
  Engine::Ref<Engine::Transform> pointRoot;

  // Run-time state.
  std::vector<Engine::Vector2> points;
  std::vector<CheckBoundState> bounds;
  Engine::Ref<Engine::LineRenderer> lineRenderer;
  bool done = false;
  Engine::Ref<Engine::Camera> renderCamera;
  bool completeAfterFingerUp = false;
  bool fingerDown = false;
  Engine::Ref<Engine::Transform> pencilTrans;

  static inline Engine::Color LineColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Loaded once from the resource "Draw_Pencil" and kept.
  static inline std::shared_ptr<Engine::Template> pencilPrefab;
  static inline Engine::Vector2 PenOffset{0.0f, 0.8f};
  // A held finger adds no point closer than this (world units) to the last one, so the stroke's
  // list stays bounded however long the finger rests.
  static constexpr float kMinPointSpacing = 0.01f;

  std::vector<Engine::Vector3> Path() const override { return path_; }

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void MakePencil();
  void DespawnPencil();
  void CreateLineRenderer(float width);
  void CreateDetectBoxes();
  void DrawLine(const Engine::Vector2& p);
  void CleanUpLine();
  bool CheckComplete() const;
  void Subscribe();
  void Unsubscribe();
  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

  std::vector<Engine::Vector3> path_;
  Engine::TouchEvent<Engine::Finger&>::Token downToken_ = 0, updateToken_ = 0, upToken_ = 0;
};

}  // namespace VisualFlow::Drawing
