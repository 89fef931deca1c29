#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite.hpp"

namespace Engine {

// A page-curl book: an open spread of `size` world units centred on its transform, whose pages the
// player turns by dragging. A finger that goes down on the right half (with a page left to turn)
// starts a forward turn, on the left half (with a page turned) a backward one: OnFlipStarted.
// Letting go raises OnPageReleased; a page dragged past the spine then finishes its turn over
// flipDuration seconds of game time and raises OnFlipCompleted, otherwise it falls back. Pages
// come in leaves of two (front, back): a turn moves CurrentPage by 2.
class Book : public Component {
 public:
  std::vector<std::shared_ptr<Sprite>> pages;
  Vector2 size{2.0f, 1.5f};
  // Forbids starting a page turn (a turn under way still finishes).
  bool interactable = true;
  float flipDuration = 0.3f;
  // Null: the main camera.
  Ref<Camera> camera;

  // Index of the first page shown on the right (pages before it are turned).
  int CurrentPage() const { return currentPage_; }
  void SetCurrentPage(int page);
  bool IsDragging() const { return state_ == State::Dragging; }
  bool IsFlipping() const { return state_ == State::Finishing || state_ == State::FallingBack; }
  // How far the dragged page is turned, 0 (flat where it started) .. 1 (over on the other side).
  float FlipAmount() const { return amount_; }

  // Raise an event as a page turn would, for scripted tests; the book's own state is not changed.
  void RaiseFlipStarted();
  void RaisePageReleased();
  void RaiseFlipCompleted();

  Event<> OnFlipStarted;
  Event<> OnPageReleased;
  Event<> OnFlipCompleted;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  enum class State { Idle, Dragging, Finishing, FallingBack };
  // Runs a handler list; false when a handler destroyed the book.
  bool Raise(const Event<>& event);
  bool LocalX(const Vector2& screen, float& x) const;
  void UpdateIdle();
  void UpdateDrag();
  void UpdateAnimation();

  int currentPage_ = 0;
  State state_ = State::Idle;
  bool forward_ = true;
  float amount_ = 0.0f;
  uint64_t finger_ = 0;
};

}  // namespace Engine
