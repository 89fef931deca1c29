/*
 * Keeps a table of held fingers that window events update and Inject reports to the touch and UI
 * systems once per frame. A release is marked on its entry, and the entry stays until Inject has
 * passed it on, so a quick tap is not lost. The letterbox and window size must be set before
 * events arrive, because positions are converted on arrival.
 */
#include "app/finger_input.hpp"

#include <algorithm>

#include "engine/touch/touch.hpp"
#include "engine/ui/event_system.hpp"

namespace App {

void FingerInput::SetWindowSize(int width, int height) {
  windowWidth_ = std::max(width, 1);
  windowHeight_ = std::max(height, 1);
}

void FingerInput::MouseMove(const Engine::Vector2& window) {
  mouse_ = box_.WindowToScreen(window);
  mouseMoved_ = true;
  // Every held mouse button follows the cursor; a released one keeps the place where it was let
  // go.
  for (auto& [index, held] : fingers_)
    if (held.mouse && !held.released) held.screen = mouse_;
}

void FingerInput::MouseButton(int button, bool down, const Engine::Vector2& window) {
  // Button numbers below 1 would give index 0 or above, which belongs to touches.
  if (button < 1) return;
  mouse_ = box_.WindowToScreen(window);
  const int index = -button;
  auto it = fingers_.find(index);
  if (down) {
    Held& held = it != fingers_.end() ? it->second : fingers_[index];
    if (held.released) held = Held{};  // pressed again before the release was reported
    held.screen = mouse_;
    held.mouse = true;
  } else if (it != fingers_.end()) {
    it->second.screen = mouse_;
    it->second.released = true;
  }
}

Engine::Vector2 FingerInput::TouchToWindow(const Engine::Vector2& normalized) const {
  return {normalized.x * static_cast<float>(windowWidth_), normalized.y * static_cast<float>(windowHeight_)};
}

// Finds the index of a known touch or assigns the lowest one not in fingers_. With 0 and 1 in use
// a new touch gets 2; once 0 has been lifted and reported, the next gets 0.
int FingerInput::TouchIndex(std::int64_t touchId) {
  if (auto it = touchIndex_.find(touchId); it != touchIndex_.end()) return it->second;
  int index = 0;
  while (fingers_.count(index)) ++index;
  touchIndex_[touchId] = index;
  return index;
}

void FingerInput::TouchMove(std::int64_t touchId, const Engine::Vector2& normalized) {
  auto it = touchIndex_.find(touchId);
  // A move without a known press is dropped, so it cannot create a finger.
  if (it == touchIndex_.end()) return;
  fingers_[it->second].screen = box_.WindowToScreen(TouchToWindow(normalized));
}

void FingerInput::Touch(std::int64_t touchId, bool down, const Engine::Vector2& normalized) {
  const Engine::Vector2 screen = box_.WindowToScreen(TouchToWindow(normalized));
  if (down) {
    Held& held = fingers_[TouchIndex(touchId)];
    held.screen = screen;
    return;
  }
  auto it = touchIndex_.find(touchId);
  if (it == touchIndex_.end()) return;
  Held& held = fingers_[it->second];
  held.screen = screen;
  held.released = true;
  touchIndex_.erase(it);  // the index is free again once the release is reported
}

void FingerInput::Inject() {
  bool mouseHeld = false;
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    const int index = it->first;
    Held& held = it->second;
    // A finger not yet reported down skips this branch even when released. It is reported down now
    // and up at the next Inject.
    if (held.released && held.reportedDown) {
      Engine::Touch::InjectFinger(index, held.screen, false);
      Engine::EventSystem::InjectPointer(index, held.screen, false);
      // A touch leaves what it was over; the mouse stays and hovers.
      if (!held.mouse) Engine::EventSystem::RemovePointer(index);
      it = fingers_.erase(it);
      continue;
    }
    Engine::Touch::InjectFinger(index, held.screen, true);
    Engine::EventSystem::InjectPointer(index, held.screen, true);
    held.reportedDown = true;
    mouseHeld = mouseHeld || held.mouse;
    ++it;
  }
  // With no mouse button held, the moved cursor is reported as pointer -1, not pressed, so the UI
  // can hover.
  if (mouseMoved_ && !mouseHeld && !fingers_.count(-1)) Engine::EventSystem::InjectPointer(-1, mouse_, false);
  mouseMoved_ = false;
}

}  // namespace App
