#pragma once
#include "engine/core/disposable.hpp"
#include "engine/tasks/task.hpp"
#include "kel/event_system/event_types.hpp"

namespace Games {

// A level's mechanic set-up for a chosen shop item; the game scene holds one and disposes it when
// it cleans the level off the screen. Disposing one whose Initialize never ran (or failed) is
// allowed and does nothing it has not set up.
class IMechanicInitializer : public Engine::IDisposable {
 public:
  virtual Engine::Task<> Initialize(const Kel::EventSystem::SheetShopData& data) = 0;
};

}  // namespace Games
