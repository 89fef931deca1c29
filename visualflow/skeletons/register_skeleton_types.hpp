/*
 * Declares the registration of the skeleton types, needing only a forward-declared registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Skeletons {

void RegisterSkeletonTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Skeletons
