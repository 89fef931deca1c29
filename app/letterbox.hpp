#pragma once
#include "engine/math/vector.hpp"

namespace App {

// Where the game's screen (its reference resolution, Application's screen size) sits in a window:
// scaled by the largest factor that fits, centred, with bars on the two other sides. Window
// coordinates count from the top-left corner, as window systems report them.
struct Letterbox {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  int screenWidth = 1;
  int screenHeight = 1;

  // Screen pixels (lower-left origin, the engine's convention) under a window point; points in
  // the bars are clamped to the screen's edge.
  Engine::Vector2 WindowToScreen(const Engine::Vector2& window) const;
};

// Sizes below 1 are taken as 1, so the result is always usable.
Letterbox FitLetterbox(int windowWidth, int windowHeight, int screenWidth, int screenHeight);

}  // namespace App
