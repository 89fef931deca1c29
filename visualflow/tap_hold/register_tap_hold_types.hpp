#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::TapHold {

// The hold base.
void RegisterTapHoldTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::TapHold
