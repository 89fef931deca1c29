#pragma once

namespace Kel::Taggers {

// Declares the tag components to the type registry, under their template field names.
void RegisterTaggerTypes();

}  // namespace Kel::Taggers
