/*
 * Keeps two counters in DeviceModule: one rises on every Vibrate, the other only while
 * Application::IsMobile() holds, so vibrations never exceed calls.
 */
#include "engine/device/handheld.hpp"

#include "engine/core/application.hpp"
#include "engine/device/device_module.hpp"

namespace Engine {

void Handheld::Vibrate() {
  auto& m = Detail::DeviceModule::Instance();
  ++m.handheldCalls;
  if (Application::IsMobile()) ++m.handheldVibrations;
}
int Handheld::VibrateCalls() { return Detail::DeviceModule::Instance().handheldCalls; }
int Handheld::Vibrations() { return Detail::DeviceModule::Instance().handheldVibrations; }

}  // namespace Engine
