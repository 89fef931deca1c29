#pragma once

namespace Quova {

// Declares the framework's types (and so the engine's), then the packages' own types, to the type
// registry. Idempotent; hosts call it once at start-up.
void RegisterQuovaTypes();

}  // namespace Quova
