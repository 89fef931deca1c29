#pragma once

namespace Kel::Pooling {

// Declares the pooling components to the type registry (templates and clones need them).
// Idempotent.
void RegisterPoolingTypes();

}  // namespace Kel::Pooling
