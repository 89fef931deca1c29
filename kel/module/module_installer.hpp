#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/tasks/task.hpp"

namespace Kel::Module {

// An optional game module with an awaitable life cycle.
class IModule {
 public:
  virtual ~IModule() = default;
  virtual Engine::Task<> Install() = 0;
  virtual Engine::Task<> Uninstall() = 0;
};

class IModuleInstaller {
 public:
  virtual ~IModuleInstaller() = default;
  virtual bool IsInstallingCompleted() const = 0;
  virtual Engine::Task<> Install() = 0;
  virtual Engine::Task<> Uninstall() = 0;
};

// A module that lives on a scene object.
class MonoModule : public Engine::Component, public IModule {
 public:
  bool WantsFrameSteps() const override { return false; }
};

// Installs the modules found on its object and below it (switched-on objects only, depth first,
// an object's own components before its children's), one after another, each awaited before the
// next starts. Uninstall walks them in the same order. A failing module ends the walk and the
// returned task carries its failure.
class MonoModuleInstaller : public Engine::Component, public IModuleInstaller {
 public:
  bool IsInstallingCompleted() const override { return isInstallingCompleted_; }
  Engine::Task<> Install() override;
  Engine::Task<> Uninstall() override;
  const std::vector<Engine::Ref<IModule>>& Modules() const { return modules_; }
  bool WantsFrameSteps() const override { return false; }

 protected:
  // Collects the modules.
  void Awake() override;

 private:
  std::vector<Engine::Ref<IModule>> modules_;
  bool isInstallingCompleted_ = false;
};

// Starts installing when it is created; nobody awaits it, so a failure reaches the engine log as
// an unobserved task error.
class AutoModuleInstaller : public MonoModuleInstaller {
 protected:
  void Awake() override;
};

}  // namespace Kel::Module
