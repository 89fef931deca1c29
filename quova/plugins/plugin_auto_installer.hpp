#pragma once
#include "quova/plugins/mono_plugin_installer.hpp"

namespace Quova::Games::Plugins {

// Installs its plugins when created and uninstalls them when destroyed (Begin and End are not
// run). A persistent one moves its object out of scene loads and never uninstalls. Nobody awaits
// these phases: a failure reaches the log as an unobserved task error.
class PluginAutoInstaller : public MonoPluginInstaller {
 public:
  explicit PluginAutoInstaller(bool persistent = false) : persistent_(persistent) {}

  bool Persistent() const { return persistent_; }
  // Set before creation (the template does); later changes do not move the object.
  void SetPersistent(bool persistent) { persistent_ = persistent; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool persistent_ = false;
};

}  // namespace Quova::Games::Plugins
