#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games::Mechanics {

// Declares the mechanic library's components and actions for templates ("Games.Mechanics.<Type>",
// the find-sort-match contracts under "Games.Mechanics.FindSortMatch.<Type>").
void RegisterMechanicTypes(Engine::TypeRegistry& registry);

}  // namespace Games::Mechanics
