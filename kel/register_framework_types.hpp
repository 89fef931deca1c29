#pragma once

namespace Kel {

// Declares every framework component and data type to the engine's type registry, so scene and
// screen templates can hold them. Idempotent; hosts call it once after the engine's own types.
void RegisterFrameworkTypes();

}  // namespace Kel
