/*
 * Fits the game's screen into a window and maps window points back to screen pixels.
 */
#include "app/letterbox.hpp"

#include <algorithm>
#include <cmath>

namespace App {

Letterbox FitLetterbox(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  screenWidth = std::max(screenWidth, 1);
  screenHeight = std::max(screenHeight, 1);
  // The smaller ratio lets both sides fit: 1920x1080 in a 1280x1024 window scales by 2/3 to
  // 1280x720, with y = 152.
  const double scale =
      std::min(static_cast<double>(windowWidth) / screenWidth, static_cast<double>(windowHeight) / screenHeight);
  Letterbox box;
  // The clamp keeps rounding inside the window and very thin results at least one pixel wide.
  box.width = std::clamp(static_cast<int>(std::lround(screenWidth * scale)), 1, windowWidth);
  box.height = std::clamp(static_cast<int>(std::lround(screenHeight * scale)), 1, windowHeight);
  box.x = (windowWidth - box.width) / 2;
  box.y = (windowHeight - box.height) / 2;
  box.screenWidth = screenWidth;
  box.screenHeight = screenHeight;
  return box;
}

Engine::Vector2 Letterbox::WindowToScreen(const Engine::Vector2& window) const {
  const float u = std::clamp((window.x - static_cast<float>(x)) / static_cast<float>(width), 0.0f, 1.0f);
  const float v = std::clamp((window.y - static_cast<float>(y)) / static_cast<float>(height), 0.0f, 1.0f);
  // Flips y: in that example window point (640, 152) becomes (960, 1080), the top edge.
  return {u * static_cast<float>(screenWidth), (1.0f - v) * static_cast<float>(screenHeight)};
}

}  // namespace App
