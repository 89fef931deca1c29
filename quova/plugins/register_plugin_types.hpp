#pragma once

namespace Quova::Games::Plugins {

// Declares the installers to the type registry so scene templates can place them. Idempotent.
void RegisterPluginTypes();

}  // namespace Quova::Games::Plugins
