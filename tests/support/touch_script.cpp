/*
 * Turns scripted finger movements into per-frame touch input. Press, Move and Release only edit
 * two maps; the engine sees the result when Step injects both and runs a frame.
 */
#include "tests/support/touch_script.hpp"

#include "engine/core/player.hpp"
#include "engine/touch/touch.hpp"

namespace TestSupport {

FingerScript& FingerScript::Press(int index, const Engine::Vector2& screen) {
  held_[index] = screen;
  return *this;
}

FingerScript& FingerScript::Move(int index, const Engine::Vector2& screen) {
  // Without the check, indexing the map would press a finger that was never down.
  if (held_.count(index)) held_[index] = screen;
  return *this;
}

FingerScript& FingerScript::Release(int index) {
  auto it = held_.find(index);
  if (it == held_.end()) return *this;
  releasing_[index] = it->second;
  held_.erase(it);
  return *this;
}

FingerScript& FingerScript::Step(float dt) {
  for (const auto& [index, pos] : held_) Engine::Touch::InjectFinger(index, pos, true);
  for (const auto& [index, pos] : releasing_) Engine::Touch::InjectFinger(index, pos, false);
  // Cleared so each lift is injected in one frame only.
  releasing_.clear();
  Engine::Player::Step(dt);
  return *this;
}

FingerScript& FingerScript::Hold(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
  return *this;
}

FingerScript& FingerScript::Drag(int index, const Engine::Vector2& to, int frames, float dt) {
  auto it = held_.find(index);
  if (it == held_.end() || frames <= 0) return *this;
  const Engine::Vector2 from = it->second;
  // Counting from 1 makes the last frame land on the target: x from 0 to 8 in 4 frames gives 2, 4,
  // 6, 8.
  for (int i = 1; i <= frames; ++i) {
    held_[index] = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
    Step(dt);
  }
  return *this;
}

}  // namespace TestSupport
