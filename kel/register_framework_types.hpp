#pragma once

namespace Kel {

// Declares the engine's types, then every framework component and data type, to the type
// registry, so scene and screen templates can hold them. Idempotent.
void RegisterFrameworkTypes();

}  // namespace Kel
