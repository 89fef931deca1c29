/*
 * Declares the call that adds the timeline components to a type registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Timelines {

void RegisterTimelineTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Timelines
