/*
 * Turns finger strokes into progress through a traced pattern and decides when the step may end.
 * Initialising prepares the markers and sizes; each run then builds its boxes, registers the
 * finger handlers and waits on a flag. Finger down opens a stroke, updates mark boxes or spoil the
 * stroke, and finger up closes it and sets the flag if the pattern is done. The handlers share
 * their state through the public run-time fields. A separate condition compares correct and decoy
 * targets.
 */
#include "games/mechanics/erase/delete_pattern.hpp"

#include <exception>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/vector_util.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "kel/extensions/transform_extension.hpp"

namespace Games::Mechanics::Erase {

using VisualFlow::Areas::CheckBoundState;

Engine::Task<> DeletePattern::OnInitializing() {
  co_await VisualAction::OnInitializing();
  // An empty root is made when none is assigned, so OnExecuting can read its children and simply
  // gets no wrong boxes.
  if (!wrongPointRoot) {
    wrongPointRoot = Engine::SceneObject::Create("WrongPoints", &GetTransform())->TransformRef();
  }
  gameCamera = Engine::Camera::Main();
  bounds.clear();
  wrongBounds.clear();
  path_ = pointRoot ? Kel::Extensions::TransformExtension::GetChildrenPositions(*pointRoot)
                    : std::vector<Engine::Vector3>{};
  // A zero size means unset: wrong boxes then take the size of the check boxes.
  if (Engine::Vec::Equals(wrongBoxSize, Engine::Vector3(0.0f))) wrongBoxSize = checkBoxSize;
}

void DeletePattern::CreateDetectBoxes(const Engine::Transform& root, std::vector<CheckBoundState>& list,
                                      const Engine::Vector3& size) {
  for (int i = 0; i < root.ChildCount(); ++i) list.emplace_back(Engine::Bounds(root.GetChild(i).Position(), size));
}

bool DeletePattern::CheckComplete() const {
  for (const auto& box : bounds)
    if (!box.Done()) return false;
  return true;
}

Engine::Task<> DeletePattern::OnExecuting(Engine::CancellationToken cancellationToken) {
  // A missing eraser fails here, before any handler is added.
  eraser->Init();
  eraser->SetBrushSize(brushRadius);
  if (gameCamera) eraser->CopyCamera(*gameCamera);
  eraser->ScaleMask();
  // The boxes belong to this run: a repeated run starts from the markers again instead of
  // testing every box twice.
  bounds.clear();
  wrongBounds.clear();
  CreateDetectBoxes(*pointRoot, bounds, checkBoxSize);
  CreateDetectBoxes(*wrongPointRoot, wrongBounds, wrongBoxSize);

  FingerHandlers handlers;
  handlers.down = Handler(this, &DeletePattern::FingerDownHandler);
  handlers.update = Handler(this, &DeletePattern::FingerUpdateHandler);
  handlers.up = Handler(this, &DeletePattern::FingerUpHandler);
  // FingerUpHandler sets this flag, so the wait cannot end in the middle of a stroke.
  auto completed = [this] { return completeAfterFingerUp; };
  auto cleanUp = [this] {
    if (autoClearBrush && eraser) eraser->Clear();
  };
  try {
    co_await RunInputAction(*this, handlers, completed, cancellationToken, cleanUp);
  } catch (const std::exception& error) {
    // The step's contract: an interrupted wait is reported to the log only, and the step ends
    // as if its pattern was done.
    Engine::Log::Error(std::string(error.what()) + "\n" + "  at Games.Mechanics.Erase.DeletePattern.OnExecuting");
  }
}

Engine::Vector3 DeletePattern::WorldPoint(const Engine::Finger& finger) const {
  const Engine::Vector2& screen = finger.ScreenPosition();
  const auto camera = eraser ? eraser->MaskCamera() : Engine::Ref<Engine::Camera>();
  // Without a camera the screen coordinates are used as they are, in pixels rather than world
  // units.
  if (!camera) return Engine::Vector3(screen.x, screen.y, 0.0f);
  Engine::Vector3 world = camera->ScreenToWorldPoint(Engine::Vector3(screen.x, screen.y, 0.0f));
  world.z = 0.0f;
  return world;
}

void DeletePattern::FingerDownHandler(Engine::Finger& finger) {
  if (completeAfterFingerUp) return;
  fingerDown = true;
  if (eraserBrush) eraserBrush->GetTransform().SetPosition(WorldPoint(finger));
  if (eraser) eraser->SetActiveBrush(true);
  if (eraserBrush) eraserBrush->SetActive(true);
}

void DeletePattern::FingerUpdateHandler(Engine::Finger& finger) {
  // Updates count only between a finger down this step accepted and its finger up.
  if (!fingerDown) return;
  const Engine::Vector3 p = WorldPoint(finger);
  // A finger at (2, 3) with an offset of (0.5, -1) erases at (2.5, 2).
  eraseCenter = Engine::Vector3(p.x + eraseAreaCenterOffset.x, p.y + eraseAreaCenterOffset.y, 0.0f);
  brushPos = Engine::Vector3(p.x + brushHeaderOffset.x, p.y + brushHeaderOffset.y, brushHeaderOffset.z);
  if (eraser) eraser->SetBrushPosition(eraseCenter);
  if (eraserBrush) {
    auto& brush = eraserBrush->GetTransform();
    // Only the visible brush trails behind; the boxes are tested against the undamped
    // `eraseCenter`.
    brush.SetPosition(Engine::Vec::SmoothDamp(brush.Position(), brushPos, velocity, 0.15f, Engine::Mathf::Infinity,
                                              Engine::Time::DeltaTime()));
  }
  if (overWrongPoint) return;
  // Wrong boxes are tested first, so a point inside both a wrong box and a check box spoils the
  // stroke and marks nothing.
  for (const auto& box : wrongBounds) {
    if (box.Bounds().Contains(eraseCenter)) {
      // This also takes back a pattern finished earlier in the same stroke. The crossed boxes stay
      // marked, so the next stroke can be done at its first update outside the wrong boxes.
      done = false;
      overWrongPoint = true;
      return;
    }
  }
  // Boxes already crossed are skipped, since setting them again from a point outside would clear
  // them.
  for (auto& box : bounds)
    if (!box.Done()) box.SetDone(box.Bounds().Contains(eraseCenter));
  if (!done) done = CheckComplete();
}

void DeletePattern::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (completeAfterFingerUp) return;
  fingerDown = false;
  if (eraser) eraser->SetActiveBrush(false);
  if (eraserBrush) eraserBrush->SetActive(false);
  // The wrong-box mark lasts for one stroke; the next starts unspoiled.
  overWrongPoint = false;
  if (done) {
    completeAfterFingerUp = true;
  } else if (clearEraseOnFingerUp && eraser) {
    eraser->Clear();
  }
}

// Null entries are skipped in both lists. With the second correct target being erased, one decoy
// being erased at the same time gives false, and later correct targets are not looked at.
bool IsDeleteAllCorrectTarget::Check() {
  for (const auto& correct : correctDeletes) {
    if (!correct || !correct->IsBeingDeleted()) continue;
    for (const auto& fake : fakeDeletes)
      if (fake && fake->IsBeingDeleted()) return false;
    return true;
  }
  return false;
}

}  // namespace Games::Mechanics::Erase
