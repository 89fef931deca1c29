#pragma once
// Internal to engine/templates: the local-id table of one template while it is read or built.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/registry/field_codec.hpp"

namespace Engine::TemplatesDetail {

class LocalIds final : public ILocalIdResolver {
 public:
  struct Entry {
    bool isObject = true;
    SceneObject* object = nullptr;         // null while validating (no live objects yet)
    Component* component = nullptr;        // set for a component's id
    std::vector<Component*> components;    // an object's components, transform first
  };
  std::unordered_map<std::string, Entry> entries;

  bool Resolve(std::string_view id, bool wantObject, bool (*accept)(Object*), std::string_view wantedName, Ref<Object>& out,
               std::string& error) override;
  bool ResolveMethodTarget(std::string_view id, std::string_view method, Ref<Component>& out, const MethodInfo*& info,
                           std::string& error) override;
};

}  // namespace Engine::TemplatesDetail
