/*
 * Helpers for the singleton registry that do not depend on its type parameter, so they are
 * compiled once here.
 */
#include "kel/util/singleton_component.hpp"

#include "engine/registry/messages.hpp"
#include "engine/templates/instantiate.hpp"

namespace Kel::Util::Detail {

void DeliverAwakeSingleton(Engine::SceneObject& target) {
  Engine::SendMessage(target, "AwakeSingleton", {}, Engine::SendMessageOptions::DontRequireReceiver);
}

Engine::Ref<Engine::SceneObject> CopyIntoScene(const Engine::Template& source) { return Engine::Instantiate(source); }

std::string TemplateName(const Engine::Template& source) {
  // A template with no roots gives an empty name, as front() needs an element.
  return source.Roots().empty() ? std::string() : source.Roots().front().name;
}

}  // namespace Kel::Util::Detail
