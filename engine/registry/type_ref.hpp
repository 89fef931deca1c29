#pragma once
#include <string>
#include <utility>

namespace Engine {

struct TypeInfo;

// A stored reference to a registered type, by short or full name. Resolves through the registry
// only; an empty or unknown name resolves to no type.
class TypeRef {
 public:
  TypeRef() = default;
  explicit TypeRef(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  bool IsEmpty() const { return name_.empty(); }
  const TypeInfo* Resolve() const;
  bool operator==(const TypeRef&) const = default;

 private:
  std::string name_;
};

}  // namespace Engine
