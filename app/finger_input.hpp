#pragma once
#include <cstdint>
#include <map>

#include "app/letterbox.hpp"

namespace App {

// Turns a window's mouse and touch events into the engine's fingers and UI pointers. The mouse is
// a finger with a negative index (left button -1, right -2, middle -3), touches take the lowest
// free index from 0. Events arrive in window coordinates (touches normalized to the window) and
// are mapped through the letterbox to screen pixels. Inject, once per frame before the step,
// reports every finger, so one held still stays down; a press and release that arrive in the same
// frame still give the UI its press, with the release a frame later.
class FingerInput {
 public:
  void SetLetterbox(const Letterbox& box) { box_ = box; }
  void SetWindowSize(int width, int height);

  void MouseMove(const Engine::Vector2& window);
  void MouseButton(int button, bool down, const Engine::Vector2& window);
  void TouchMove(std::int64_t touchId, const Engine::Vector2& normalized);
  void Touch(std::int64_t touchId, bool down, const Engine::Vector2& normalized);

  void Inject();

 private:
  struct Held {
    Engine::Vector2 screen{0.0f};
    bool released = false;      // up arrived, reported at the next Inject
    bool reportedDown = false;  // the UI has seen it pressed
    bool mouse = false;
  };
  Engine::Vector2 TouchToWindow(const Engine::Vector2& normalized) const;
  int TouchIndex(std::int64_t touchId);

  Letterbox box_;
  int windowWidth_ = 1;
  int windowHeight_ = 1;
  std::map<int, Held> fingers_;
  std::map<std::int64_t, int> touchIndex_;
  Engine::Vector2 mouse_{0.0f};
  bool mouseMoved_ = false;
};

}  // namespace App
