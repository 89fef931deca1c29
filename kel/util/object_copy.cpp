#include "engine/core/log.hpp"
#include "kel/util/singleton_component.hpp"

namespace Kel::Util::Detail {

// Stand-in until the engine can copy object trees: no copy, and a line saying so.
Engine::Ref<Engine::SceneObject> CopyIntoScene(const Engine::Ref<Engine::SceneObject>& source) {
  Engine::Log::Error("Cannot copy '" + (source ? source->Name() : std::string("null")) + "': object copies are not available");
  return {};
}

}  // namespace Kel::Util::Detail
