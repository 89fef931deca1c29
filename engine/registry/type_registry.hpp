#pragma once
// Look-ups of registered types: find a type by name, create an object by name, call a method by
// name, reach a field by name. Light on purpose (no JSON parser): most files need only this.
// Declaring types (fields, methods, codecs) is engine/registry/type_builder.hpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/object.hpp"

namespace Engine {

class Component;
class SceneObject;
struct TypeInfo;
struct MethodInfo;
class ReadContext;
class WriteContext;
class CloneContext;

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// What a field holds, as templates and tools see it.
enum class FieldKind {
  Int, Int64, Float, Double, Bool, String, Enum, Vector2, Vector3, Vector4, Quaternion, Color, List,
  Asset, ObjectRef, ComponentRef, Struct, Event, TypeRef
};
const char* FieldKindName(FieldKind kind);

enum class TypeKind { Component, DataAsset, Struct, Other };

// Argument of a method called by name (template events, SendMessage).
enum class ArgKind { None, Int, Float, String, Bool, Object };
using MethodArg = std::variant<std::monostate, int, float, std::string, bool, Ref<Object>>;
const char* ArgKindName(ArgKind kind);
ArgKind KindOf(const MethodArg& arg);

// One declared field. The accessors take a pointer to the declaring type (see TypeInfo::Self).
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  std::type_index cppType = typeid(void);
  std::function<bool(void* self, const Json& value, ReadContext& ctx)> read;
  std::function<OrderedJson(const void* self, WriteContext& ctx)> write;
  std::function<void(const void* src, void* dst, CloneContext& ctx)> copy;
  void* (*address)(void* self, const FieldInfo& field) = nullptr;
  std::shared_ptr<void> member;
};

// One method a template event or SendMessage may call.
struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const MethodArg& arg)> call;
};

struct EnumInfo {
  std::string fullName;
  std::vector<std::pair<std::string, int64_t>> values;
  const std::string* NameOf(int64_t value) const;
  const int64_t* ValueOf(std::string_view name) const;
};

struct TypeInfo {
  std::string fullName;   // "Namespace.Type"
  std::string shortName;  // "Type"
  std::type_index cppType = typeid(void);
  TypeKind kind = TypeKind::Other;
  std::vector<std::type_index> bases;
  std::function<std::shared_ptr<Object>()> factory;  // null for abstract types and structs
  void* (*self)(Object* object) = nullptr;           // Object* -> declaring-type pointer (Object types)
  std::vector<FieldInfo> fields;                     // own fields, declaration order
  std::vector<MethodInfo> methods;                   // own methods

  // Base fields first (most basic type first), then own, each with its declaring type.
  struct BoundField {
    const FieldInfo* field;
    const TypeInfo* owner;
  };
  const std::vector<BoundField>& AllFields() const;
  const BoundField* FindField(std::string_view name) const;
  // The method, searched from this type towards its bases, with the type that declares it.
  const MethodInfo* FindMethod(std::string_view name, const TypeInfo** owner = nullptr) const;
  bool IsA(const TypeInfo& other) const;
  std::vector<const TypeInfo*> BaseInfos() const;

  mutable std::vector<BoundField> allFieldsCache;
  mutable uint64_t allFieldsVersion = 0;
};

template <class T>
class TypeBuilder;

// Every type that data may name: components, data assets, plain records and enums. Types are
// created from data only through here. Registration is explicit (each layer's Register<Layer>Types
// and the game's own registration functions), idempotent and independent of static-initialisation
// order.
// The registry describes types, not engine state, so it lives for the whole process.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Registers (or re-opens) T under "Namespace.Type". Kind follows from T's base. Defined in
  // type_builder.hpp, which registration files include.
  template <class T>
  TypeBuilder<T> Register(std::string fullName);

  template <class E>
  void RegisterEnum(std::string fullName, std::vector<std::pair<std::string, E>> values) {
    EnumInfo info;
    info.fullName = std::move(fullName);
    for (auto& [name, value] : values) info.values.emplace_back(std::move(name), static_cast<int64_t>(value));
    enums_[typeid(E)] = std::move(info);
  }

  // By full name, or by short name when exactly one type has it.
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const { return Find(typeid(T)); }
  // The registered type of a live object (its dynamic type).
  const TypeInfo* TypeOf(const Object& object) const { return Find(typeid(object)); }
  const EnumInfo* FindEnum(std::type_index type) const;
  std::string NameOf(std::type_index type) const;  // full name, or a readable placeholder

  // Creates an instance of a registered type by name; null (logged) for unknown or abstract types.
  std::shared_ptr<Object> Create(std::string_view name) const;

  // By-name access to one field of an object.
  bool ReadField(Object& object, std::string_view field, const Json& value, std::string& error) const;
  template <class M>
  M* FieldAddress(Object& object, std::string_view field) const;
  template <class M>
  bool SetField(Object& object, std::string_view field, M value) const {
    M* slot = FieldAddress<M>(object, field);
    if (!slot) return false;
    *slot = std::move(value);
    return true;
  }

  // Calls a registered method on an object; false (logged) when it is missing or the argument
  // kind does not match.
  bool Call(Object& object, std::string_view method, const MethodArg& arg = {}) const;
  static bool Call(Object& object, const TypeInfo& owner, const MethodInfo& method, const MethodArg& arg);

  uint64_t Version() const { return version_; }

 private:
  friend struct TypeInfo;
  template <class T>
  friend class TypeBuilder;
  TypeInfo& Open(std::type_index type, std::string fullName);

  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byFullName_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
  uint64_t version_ = 1;
};

template <class M>
M* TypeRegistry::FieldAddress(Object& object, std::string_view field) const {
  const TypeInfo* type = TypeOf(object);
  if (!type) return nullptr;
  const auto* bound = type->FindField(field);
  if (!bound || bound->field->cppType != typeid(M) || !bound->field->address) return nullptr;
  void* self = bound->owner->self(&object);
  return static_cast<M*>(bound->field->address(self, *bound->field));
}

}  // namespace Engine
