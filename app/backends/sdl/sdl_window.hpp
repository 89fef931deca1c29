#pragma once
#include <memory>
#include <string>

#include "app/letterbox.hpp"
#include "engine/render/texture.hpp"

namespace App {

// The SDL2 window and its presenter: an RGBA streaming texture the engine's frame is copied into,
// drawn letterboxed over a black window with vsync where the driver offers it. The SDL types stay
// in the backend's source file.
class SdlWindow {
 public:
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Initialises SDL's video (and event) subsystem and opens a resizable window; false with the
  // reason when the display cannot be used.
  bool Open(const std::string& title, int width, int height, std::string& error);

  // The game's screen in window coordinates (for input) and in drawable pixels (what Draw fills).
  Letterbox WindowLetterbox(int screenWidth, int screenHeight) const;
  Letterbox DrawableLetterbox(int screenWidth, int screenHeight) const;
  void WindowSize(int& width, int& height) const;

  // Copies a frame (rows bottom-up) into the letterboxed area of the back buffer.
  void Draw(const Engine::Texture2D& frame, const Letterbox& drawable);
  // The back buffer as drawn, whole window, rows bottom-up; null when it cannot be read.
  std::shared_ptr<Engine::Texture2D> ReadBack() const;
  // Shows the back buffer (waits for vsync when it is on).
  void Show();
  bool VsyncOn() const { return vsync_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool vsync_ = false;
};

}  // namespace App
