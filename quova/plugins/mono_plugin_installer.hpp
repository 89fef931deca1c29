#pragma once
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/tasks/task.hpp"
#include "quova/plugins/i_plugin.hpp"

namespace Quova::Games::Plugins {

// Collects the plugins on its object and below when it is created and runs a phase over them,
// one at a time in hierarchy order, each plugin's task awaited before the next is called. It
// decides nothing about when phases run; derived installers do. Phases keep no state and are
// not guarded against overlapping runs.
class MonoPluginInstaller : public Engine::Component {
 public:
  Engine::Task<> Install();
  Engine::Task<> Uninstall();
  Engine::Task<> Begin();
  Engine::Task<> End();

  // The collected plugins (empty before collection).
  std::vector<Engine::Ref<IPlugin>> Modules() const { return modules_.value_or(std::vector<Engine::Ref<IPlugin>>{}); }
  bool HasCollected() const { return modules_.has_value(); }

  bool WantsFrameSteps() const override { return false; }

 protected:
  // Collection: every IPlugin component on this object and its active descendants, depth first
  // in child order; disabled plugin components are taken, inactive objects are not. Derived
  // installers run this first.
  void Awake() override;

 private:
  enum class Phase { Install, Uninstall, Begin, End };
  Engine::Task<> RunPhase(Phase phase);
  Engine::Task<> Walk(Phase phase, std::vector<Engine::Ref<IPlugin>> modules);

  std::optional<std::vector<Engine::Ref<IPlugin>>> modules_;
};

}  // namespace Quova::Games::Plugins
