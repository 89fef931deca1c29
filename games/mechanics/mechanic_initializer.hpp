#pragma once
#include "engine/core/disposable.hpp"
#include "engine/tasks/task.hpp"
#include "kel/event_system/event_types.hpp"

// A level's mechanic set-up for a chosen shop item; the game scene holds one and disposes it when
// it cleans the level off the screen, and the delete mechanic's initializer implements it. It sits
// in the global namespace, as the shared type every subsystem names it by. Disposing one whose
// Initialize never ran (or failed) is allowed and does nothing it has not set up.
class IMechanicInitializer : public Engine::IDisposable {
 public:
  virtual Engine::Task<> Initialize(const Kel::EventSystem::SheetShopData& data) = 0;
};
