#pragma once
#include "engine/core/disposable.hpp"
#include "engine/tasks/task.hpp"
#include "kel/event_system/event_types.hpp"

// A level's mechanic set-up for a chosen shop item. The game scene holds one and disposes it when
// it takes a level off the screen; the delete mechanic implements it.
class IMechanicInitializer : public Engine::IDisposable {
 public:
  virtual Engine::Task<> Initialize(Kel::EventSystem::SheetShopData data) = 0;
};
