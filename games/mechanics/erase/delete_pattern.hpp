#pragma once
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/finger.hpp"
#include "games/mechanics/hint/path_hintable.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/area_actions.hpp"
#include "visualflow/conditions/visual_condition.hpp"
#include "visualflow/erasing/eraser.hpp"
#include "visualflow/erasing/smooth_delete.hpp"

namespace Games::Mechanics::Erase {

// The player traces a pattern with the eraser overlay: the step completes at the finger up of a
// stroke after which every check box (one per child of pointRoot) has been crossed, in this
// stroke or an earlier one, and the stroke touched no wrong box (children of wrongPointRoot).
// Crossed boxes stay crossed for the whole run; a stroke over a wrong box counts for nothing from
// there on. The erase centre (finger + eraseAreaCenterOffset, depth 0) is what crosses boxes.
//
// The run never reports a cancellation: a cancelled (or failing) wait is written to the error log
// and the step ends as completed, after its clean-up. Each run builds its boxes afresh from the
// markers, so a repeated run does not test every box twice.
class DeletePattern : public VisualFlow::Actions::VisualAction, public Hint::IPathHintable {
 public:
  static constexpr float brushRadius = 1.0f;

  Engine::Ref<VisualFlow::Erasing::Eraser> eraser;
  Engine::Ref<VisualFlow::Erasing::EraserBrush> eraserBrush;
  Engine::Ref<Engine::Transform> pointRoot;
  Engine::Ref<Engine::Transform> wrongPointRoot;
  Engine::Vector3 checkBoxSize{0.0f};
  Engine::Vector3 wrongBoxSize{0.0f};
  Engine::Vector3 eraseAreaCenterOffset{0.0f};
  Engine::Vector3 brushHeaderOffset{0.0f};
  bool autoClearBrush = true;
  bool clearEraseOnFingerUp = true;

  // Run-time state.
  Engine::Ref<Engine::Camera> gameCamera;
  std::vector<VisualFlow::Areas::CheckBoundState> bounds;
  std::vector<VisualFlow::Areas::CheckBoundState> wrongBounds;
  bool done = false;
  bool completeAfterFingerUp = false;
  bool fingerDown = false;
  Engine::Vector3 velocity{0.0f};
  bool overWrongPoint = false;
  Engine::Vector3 brushPos{0.0f};
  Engine::Vector3 eraseCenter{0.0f};

  // The check markers' world positions, taken at initialisation.
  const std::vector<Engine::Vector3>& Path() const override { return path_; }

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);
  // One box of `size` centred on each direct child of root, in child order, appended to list.
  static void CreateDetectBoxes(const Engine::Transform& root, std::vector<VisualFlow::Areas::CheckBoundState>& list,
                                const Engine::Vector3& size);
  // Every check box crossed; true for none at all.
  bool CheckComplete() const;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  // The finger through the eraser's drawing camera, at depth 0.
  Engine::Vector3 WorldPoint(const Engine::Finger& finger) const;

  std::vector<Engine::Vector3> path_;
};

// Holds while a correct target is being erased and no decoy is: the first correct target being
// erased decides. No correct target being erased (or none at all) does not hold.
class IsDeleteAllCorrectTarget : public VisualFlow::Conditions::VisualCondition {
 public:
  bool Check() override;

  std::vector<Engine::Ref<VisualFlow::Erasing::SmoothDelete>> correctDeletes;
  std::vector<Engine::Ref<VisualFlow::Erasing::SmoothDelete>> fakeDeletes;
};

}  // namespace Games::Mechanics::Erase
