/*
 * Looks the stored name up in the registry anew on each call.
 */
#include "engine/registry/type_ref.hpp"

#include "engine/registry/type_registry.hpp"

namespace Engine {

const TypeInfo* TypeRef::Resolve() const { return name_.empty() ? nullptr : TypeRegistry::Instance().Find(name_); }

}  // namespace Engine
