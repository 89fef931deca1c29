#include "engine/runtime/process_state.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/io/file_system.hpp"
#include "engine/net/http.hpp"

namespace Engine {

void ResetProcessState() {
  // The scene first, so components shutting down still see the facilities they used.
  Player::Reset();
  MainThreadQueue::Clear();
  MainThreadQueue::BindToCurrentThread();
  Http::Reset();
  FileSystem::SetFaultInjector(nullptr);
  Prefs::Reset();
  Random::Reset();
  Clock::Reset();
  Time::SetRealtimeClock(nullptr);
  Log::ResetToDefaults();
}

}  // namespace Engine
