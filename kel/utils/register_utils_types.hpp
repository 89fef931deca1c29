#pragma once

namespace Kel::Utils {

// Declares the utility components to the type registry, under their template field names.
void RegisterUtilsTypes();

}  // namespace Kel::Utils
