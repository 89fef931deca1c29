#pragma once

namespace VisualFlow {

// Declares the service packages' types (and so the framework's and the engine's), then every
// level-scripting action, condition and timeline, to the type registry, so level templates can
// hold them. Idempotent.
void RegisterVisualFlowTypes();

}  // namespace VisualFlow
