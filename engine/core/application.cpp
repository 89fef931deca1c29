#include "engine/core/application.hpp"

#include "engine/core/world.hpp"

namespace Engine {

const DeviceFacts& Application::Device() { return Player::CurrentWorld().app.device; }
void Application::SetDevice(const DeviceFacts& facts) { Player::CurrentWorld().app.device = facts; }
bool Application::IsEditor() { return Device().isEditor; }
bool Application::IsPlaying() { return true; }
RuntimePlatform Application::Platform() { return Device().platform; }
const std::string& Application::Version() { return Device().appVersion; }
SystemLanguage Application::Language() { return Device().systemLanguage; }
int Application::ScreenWidth() { return Device().screenWidth; }
int Application::ScreenHeight() { return Device().screenHeight; }
float Application::ScreenDpi() { return Device().screenDpi; }
int Application::TargetFrameRate() { return Player::CurrentWorld().app.targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Player::CurrentWorld().app.targetFrameRate = fps; }
int Application::SleepTimeout() { return Player::CurrentWorld().app.sleepTimeout; }
void Application::SetSleepTimeout(int timeout) { Player::CurrentWorld().app.sleepTimeout = timeout; }
bool Application::IsPaused() { return Player::CurrentWorld().app.paused; }
bool Application::IsFocused() { return Player::CurrentWorld().app.focused; }
void Application::QueuePause(bool paused) {
  Player::CurrentWorld().app.queued.emplace_back(World::AppState::EventKind::Pause, paused);
}
void Application::QueueFocus(bool focused) {
  Player::CurrentWorld().app.queued.emplace_back(World::AppState::EventKind::Focus, focused);
}
void Application::QueueQuit() {
  Player::CurrentWorld().app.queued.emplace_back(World::AppState::EventKind::Quit, true);
}
void Application::Quit() { Player::CurrentWorld().app.quitRequested = true; }
bool Application::QuitRequested() { return Player::CurrentWorld().app.quitRequested; }

}  // namespace Engine
