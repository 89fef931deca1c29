#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Chat {

// The speech-bubble step.
void RegisterChatTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Chat
