#pragma once
#include "quova/plugins/mono_plugin_installer.hpp"

namespace Quova::Games::Plugins {

// Installs its plugins when created and uninstalls them when destroyed (Begin and End are not
// run). A persistent one moves its object out of scene loads and never uninstalls. Nobody awaits
// these phases: a failure reaches the log as an unobserved task error.
class PluginAutoInstaller : public MonoPluginInstaller {
 public:
  explicit PluginAutoInstaller(bool keepAcrossScenes = false) : persistent(keepAcrossScenes) {}

  // Set in the template, read at creation and destruction.
  bool persistent = false;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Quova::Games::Plugins
