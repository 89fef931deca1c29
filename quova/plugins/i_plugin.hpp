#pragma once
#include "engine/core/component.hpp"
#include "engine/tasks/task.hpp"

namespace Quova::Games::Plugins {

// A self-contained game module driven by an installer through four asynchronous phases.
class IPlugin {
 public:
  virtual ~IPlugin() = default;
  virtual Engine::Task<> Install() = 0;
  virtual Engine::Task<> Uninstall() = 0;
  virtual Engine::Task<> Begin() = 0;
  virtual Engine::Task<> End() = 0;
};

// Base of the game's plugins: a scene component placed on an installer's object or below it.
class MonoPlugin : public Engine::Component, public IPlugin {
 public:
  Engine::Task<> Install() override = 0;
  Engine::Task<> Uninstall() override = 0;
  Engine::Task<> Begin() override = 0;
  Engine::Task<> End() override = 0;

  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Quova::Games::Plugins
