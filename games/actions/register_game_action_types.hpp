#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games::Actions {

// The game's own level-script steps. Needs the level-scripting types registered first.
void RegisterGameActionTypes(Engine::TypeRegistry& registry);

}  // namespace Games::Actions
