#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games {

// Declares the sheet records (and the content row, which the sheet "LevelRepoDev" holds) as row
// types of the sheet reader, and their enums. Idempotent.
void RegisterLevelDataTypes(Engine::TypeRegistry& registry);

}  // namespace Games
