/*
 * Opens the SDL window and renderer and moves finished frames between the engine's bottom-up
 * pixels and SDL's top-down ones. Open must succeed before the other methods are used, since they
 * work on the window and renderer it stores. Per frame, Draw fills the back buffer, ReadBack may
 * copy it out, and Show presents it, in that order. Input is mapped with the window's size and
 * drawing with the renderer's output size, which differ on high-density displays.
 */
#include "app/backends/sdl/sdl_window.hpp"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

namespace App {

// Owns the SDL handles. Each is null until created, so the destructor also cleans up after an Open
// that failed halfway.
struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  bool sdlStarted = false;

  // Released in reverse order of creation: the texture belongs to the renderer, the renderer to
  // the window, and all of them need SDL still running.
  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_Quit();
  }
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
SdlWindow::~SdlWindow() = default;

bool SdlWindow::Open(const std::string& title, int width, int height, std::string& error) {
  // The host makes fingers from mouse and touch itself; SDL must not turn one into the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  impl_->sdlStarted = true;
  // Without a reachable display SDL may still start a driver that draws nowhere (offscreen,
  // the console's framebuffer); that is no window to play in, unless asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver name may be null, which a std::string cannot be built from.
  const std::string name = driver ? driver : "";
  if (!SDL_getenv("SDL_VIDEODRIVER") && name != "x11" && name != "wayland") {
    error = "no X11 or Wayland display (SDL chose the '" + name + "' video driver)";
    return false;
  }
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    error = SDL_GetError();
    return false;
  }
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_PRESENTVSYNC);
  // A renderer without vsync is better than none; the flags read below tell the host whether it
  // must pace itself.
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  // Asks what the renderer really got, not what was requested. If the query fails, vsync_ stays
  // false and the host loop does its own waiting.
  if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return true;
}

void SdlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(impl_->window, &width, &height); }

// Uses window coordinates, the units of SDL's mouse events. On a display with double density an
// 800x600 window can have a 1600x1200 drawable, so this box must not be used for drawing.
Letterbox SdlWindow::WindowLetterbox(int screenWidth, int screenHeight) const {
  int w = 1, h = 1;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return FitLetterbox(w, h, screenWidth, screenHeight);
}

Letterbox SdlWindow::DrawableLetterbox(int screenWidth, int screenHeight) const {
  int w = 1, h = 1;
  // Falls back to the window's size when the renderer cannot tell its own.
  if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0) SDL_GetWindowSize(impl_->window, &w, &h);
  return FitLetterbox(w, h, screenWidth, screenHeight);
}

void SdlWindow::Draw(const Engine::Texture2D& frame, const Letterbox& drawable) {
  Impl& s = *impl_;
  // The streaming texture is kept while the frame size stays the same, as creating one per frame
  // would be wasteful.
  if (!s.texture || s.textureWidth != frame.Width() || s.textureHeight != frame.Height()) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.Width(),
                                  frame.Height());
    s.textureWidth = frame.Width();
    s.textureHeight = frame.Height();
  }
  // Clears the whole window to black first, which paints the bars. If the texture is missing or
  // cannot be locked, the frame stays black; a missing texture is tried again at the next Draw.
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (!s.texture) return;
  // Color32 is four bytes in R, G, B, A order, the texture's layout; the engine's rows count from
  // the bottom and the window's from the top, so rows are copied in reverse (cheaper than a
  // flipped copy, which software renderers do pixel by pixel).
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0) return;
  const auto& source = frame.GetPixels32();
  const std::size_t rowBytes = static_cast<std::size_t>(frame.Width()) * 4;
  for (int row = 0; row < frame.Height(); ++row) {
    // SDL may pad its rows, so the target advances by pitch while the source advances by width.
    // With 3 rows, texture row 0 takes source row 2, row 1 takes row 1 and row 2 takes row 0.
    std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch),
                &source[static_cast<std::size_t>(frame.Height() - 1 - row) * static_cast<std::size_t>(frame.Width())],
                rowBytes);
  }
  SDL_UnlockTexture(s.texture);
  const SDL_Rect dst{drawable.x, drawable.y, drawable.width, drawable.height};
  SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
}

// Covers the full renderer output, so the image can be larger than the frame given to Draw.
std::shared_ptr<Engine::Texture2D> SdlWindow::ReadBack() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) return nullptr;
  auto image = Engine::Texture2D::Create(w, h);
  std::vector<Engine::Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int row = 0; row < h; ++row) {
    // Turns SDL's top-first rows over into the engine's order: with h = 3, row 0 read from SDL
    // lands in row 2.
    std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w)],
                &rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4],
                static_cast<std::size_t>(w) * 4);
  }
  image->SetPixels32(pixels);
  return image;
}

void SdlWindow::Show() { SDL_RenderPresent(impl_->renderer); }

}  // namespace App
