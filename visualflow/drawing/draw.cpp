/*
 * Lets the player trace a shape through a set of boxes in one stroke. OnExecuting prepares the
 * line, boxes and pencil, adds the touch handlers and polls completeAfterFingerUp. Each finger
 * update moves the pencil, extends the line and ticks the boxes under the pen tip; the finger up
 * then either lets the wait end or leaves a clean slate for the next stroke. The handlers and the
 * pencil are given back when the wait ends, and Dispose does the same for a step that goes away
 * earlier.
 */
#include "visualflow/drawing/draw.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/material.hpp"
#include "engine/templates/instantiate.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace VisualFlow::Drawing {

Engine::Task<> Draw::OnInitializing() {
  co_await VisualAction::OnInitializing();
  renderCamera = Engine::Camera::Main();
  lineRenderer = GetSceneObject().GetComponent<Engine::LineRenderer>();
  // These hint points are taken once at creation, while the check boxes are rebuilt from the
  // children's positions on each run.
  path_.clear();
  if (pointRoot)
    for (int i = 0; i < pointRoot->ChildCount(); ++i) path_.push_back(pointRoot->GetChild(i).Position());
  MakePencil();
}

void Draw::MakePencil() {
  if (!pencilPrefab) pencilPrefab = Engine::Template::Load("Draw_Pencil");
  if (!pencilPrefab) {
    Engine::Log::Error("Draw: the resource \"Draw_Pencil\" could not be loaded; '" + GetSceneObject().Name() +
                       "' draws without a pencil");
    return;
  }
  // The pencil starts far to the left and switched off; the first update of a stroke places it and
  // then shows it.
  auto pencil = Engine::Instantiate(*pencilPrefab, Engine::Vector3(-1000.0f, 0.0f, 0.0f),
                                    Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  if (!pencil) return;
  pencilTrans = pencil->TransformRef();
  pencil->SetActive(false);
}

void Draw::DespawnPencil() {
  if (!pencilTrans) return;
  auto pool = Kel::Services::ServiceLocator::GetService<Kel::Pools::IPoolService>();
  if (!pool) throw Engine::NullReferenceException("Draw: no IPoolService is registered");
  const Engine::Ref<Engine::SceneObject> pencil = pencilTrans->GetSceneObject().SelfRef();
  // Cleared before the pool gets the pencil, so a later call, such as the one from Dispose,
  // returns early and does not despawn it twice.
  pencilTrans = nullptr;
  pool->Despawn(pencil);
}

Engine::Task<> Draw::OnExecuting(Engine::CancellationToken cancellationToken) {
  if (!pointRoot) throw Engine::NullReferenceException("Draw: pointRoot is not set");
  if (!lineRenderer)
    throw Engine::NullReferenceException("Draw: '" + GetSceneObject().Name() + "' has no line renderer");
  // Flags left from an earlier run would end this one at once, so they are reset before the wait.
  completeAfterFingerUp = false;
  done = false;
  fingerDown = false;
  // The run before handed its pencil back; this run gets a new one.
  if (!pencilTrans) MakePencil();
  CreateLineRenderer(lineWidth);
  CreateDetectBoxes();
  // The handlers use the line and the boxes, so they are added only after both are ready.
  Subscribe();
  std::exception_ptr failure;
  try {
    co_await Actions::PollUntil(
        *this, [this] { return completeAfterFingerUp; }, cancellationToken);
  } catch (const Engine::OperationCanceledException&) {
  } catch (...) {
    // The failure is kept and thrown again below, so that the handlers and the pencil are given
    // back first.
    failure = std::current_exception();
  }
  Unsubscribe();
  DespawnPencil();
  if (failure) std::rethrow_exception(failure);
}

void Draw::Dispose() {
  VisualAction::Dispose();
  Unsubscribe();
  if (pencilTrans) {
    // DespawnPencil throws when no pool service is registered; here that is logged so that
    // disposal still finishes.
    try {
      DespawnPencil();
    } catch (const std::exception& error) {
      Engine::Log::Error(std::string("Draw.Dispose: ") + error.what());
    }
  }
}

void Draw::CreateLineRenderer(float width) {
  points.clear();
  points.reserve(20);
  lineRenderer->SetPositionCount(0);
  lineRenderer->SetSharedMaterial(Engine::Material::Create("Sprites/Default"));
  lineRenderer->SetStartColor(LineColor);
  lineRenderer->SetEndColor(LineColor);
  lineRenderer->SetStartWidth(width);
  lineRenderer->SetEndWidth(width);
  lineRenderer->SetUseWorldSpace(true);
  lineRenderer->SetSortingLayerName("Overlay");
  lineRenderer->SetSortingOrder(1);
}

void Draw::CreateDetectBoxes() {
  bounds.clear();
  for (int i = 0; i < pointRoot->ChildCount(); ++i)
    bounds.emplace_back(Engine::Bounds(pointRoot->GetChild(i).Position(), checkBoxSize));
}

void Draw::Subscribe() {
  // Removing first keeps a second call from leaving the older handlers attached with their tokens
  // lost.
  Unsubscribe();
  downToken_ = Engine::Touch::OnFingerDown().Add([this](Engine::Finger& f) { FingerDownHandler(f); });
  updateToken_ = Engine::Touch::OnFingerUpdate().Add([this](Engine::Finger& f) { FingerUpdateHandler(f); });
  upToken_ = Engine::Touch::OnFingerUp().Add([this](Engine::Finger& f) { FingerUpHandler(f); });
}

void Draw::Unsubscribe() {
  // Without the touch module there are no events to remove the handlers from, as can happen while
  // the player shuts down.
  if (!Engine::Player::TryModule<Engine::Touch>()) return;
  Engine::Touch::OnFingerDown().Remove(downToken_);
  Engine::Touch::OnFingerUpdate().Remove(updateToken_);
  Engine::Touch::OnFingerUp().Remove(upToken_);
  downToken_ = updateToken_ = upToken_ = 0;
}

void Draw::FingerDownHandler(Engine::Finger& /*finger*/) { fingerDown = true; }

void Draw::FingerUpdateHandler(Engine::Finger& finger) {
  // A finger already held when the step starts draws nothing until a new finger down arrives.
  if (!fingerDown) return;
  const Engine::Vector2& screen = finger.ScreenPosition();
  const Engine::Vector3 w = renderCamera ? renderCamera->ScreenToWorldPoint(Engine::Vector3(screen.x, screen.y, 0.0f))
                                         : Engine::Vector3(screen.x, screen.y, 0.0f);
  // With the default PenOffset, a finger at world (1, 2) puts the pen tip at (1, 2.8).
  const Engine::Vector2 p(w.x + PenOffset.x, w.y + PenOffset.y);
  if (pencilTrans) {
    pencilTrans->SetPosition(Engine::Vector3(p.x, p.y, 0.0f));
    pencilTrans->GetSceneObject().SetActive(true);
  }
  DrawLine(p);
  const Engine::Vector3 tip(p.x, p.y, 0.0f);
  // A tick stays for the rest of the stroke. The tip is tested at depth 0, so a box has to reach
  // that depth to be ticked.
  for (auto& box : bounds)
    if (!box.Done) box.Done = box.Bounds().Contains(tip);
  if (!done) done = CheckComplete();
}

void Draw::DrawLine(const Engine::Vector2& p) {
  if (!points.empty()) {
    const Engine::Vector2 d = p - points.back();
    // Squared lengths avoid a root: a step of (0.006, 0.006) gives 0.000072, below 0.0001, and is
    // dropped. The distance is measured from the last kept point, so slow movement still adds up
    // to a new one.
    if (d.x * d.x + d.y * d.y < kMinPointSpacing * kMinPointSpacing) return;
  }
  points.push_back(p);
  lineRenderer->SetPositionCount(static_cast<int>(points.size()));
  lineRenderer->SetPosition(static_cast<int>(points.size()) - 1, Engine::Vector3(p.x, p.y, 0.0f));
}

bool Draw::CheckComplete() const {
  for (const auto& box : bounds)
    if (!box.Done) return false;
  // With no boxes at all this is true, so a pointRoot without children completes after any stroke
  // that had an update.
  return true;
}

void Draw::FingerUpHandler(Engine::Finger& /*finger*/) {
  fingerDown = false;
  if (pencilTrans) pencilTrans->GetSceneObject().SetActive(false);
  // The wait in OnExecuting polls this flag, so the step ends at a later poll and not inside this
  // handler.
  if (done) completeAfterFingerUp = true;
  CleanUpLine();
}

void Draw::CleanUpLine() {
  if (lineRenderer) lineRenderer->SetPositionCount(0);
  points.clear();
  // Ticks do not carry over, so the next stroke has to pass all the boxes by itself.
  for (auto& box : bounds) box.Done = false;
}

}  // namespace VisualFlow::Drawing
