#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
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

// Looks up local ids ("id" keys) of the template being read. Objects and components are found
// by id; a component wanted from an object id is the object's first component of the wanted type.
class ILocalIdResolver {
 public:
  virtual ~ILocalIdResolver() = default;
  virtual bool Resolve(std::string_view id, bool wantObject, bool (*accept)(Object*), std::string_view wantedName,
                       Ref<Object>& out, std::string& error) = 0;
  // The component under `id` (or, for an object id, its first component) that declares `method`.
  virtual bool ResolveMethodTarget(std::string_view id, std::string_view method, Ref<Component>& out,
                                   const MethodInfo*& info, std::string& error) = 0;
};

// State of one read from data: the file and JSON path for error texts, and the local ids in scope.
// The first failure is kept; later ones are ignored so the message names the first fault.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}

  void Push(std::string_view key) { path_.emplace_back(key); }
  void Push(size_t index) { path_.emplace_back(std::to_string(index)); }
  void Pop() { path_.pop_back(); }
  // Records "file: /json/path: message"; always returns false.
  bool Fail(std::string_view message);
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& File() const { return file_; }
  std::string Path() const;

  ILocalIdResolver* ids = nullptr;

  // Loads an asset referenced from data (quietly; the caller reports the error with its path).
  std::shared_ptr<Object> LoadAsset(std::type_index type, std::string_view address, std::string& error);

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::string error_;
};

class ReadScope {
 public:
  ReadScope(ReadContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.Push(key); }
  ReadScope(ReadContext& ctx, size_t index) : ctx_(ctx) { ctx_.Push(index); }
  ~ReadScope() { ctx_.Pop(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  ReadContext& ctx_;
};

// Writing to data: local ids for the objects and components a field refers to. An empty id means
// the target lies outside what is being written; the reference is written as null.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual std::string IdFor(const Object* target) = 0;
};

// Cloning: maps an original object or component to its copy; null when it lies outside the copy.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual Object* CopyOf(const Object* original) const = 0;
};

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
// created from data only through here. Registration is explicit (RegisterEngineTypes and the
// game's own registration functions), idempotent and independent of static-initialisation order.
// The registry describes types, not engine state, so it lives for the whole process.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Registers (or re-opens) T under "Namespace.Type". Kind follows from T's base.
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

// Registers the engine's own types. Call once at start-up before loading content (tests call it
// in their fixtures); calling again does nothing harmful.
void RegisterEngineTypes();

}  // namespace Engine

#include "engine/registry/field_codec.hpp"

namespace Engine {

namespace Detail {
template <class T, class M>
struct MemberHolder {
  M T::*member;
};

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int Get(const MethodArg& a) { return std::get<int>(a); }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float Get(const MethodArg& a) { return std::get<float>(a); }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool Get(const MethodArg& a) { return std::get<bool>(a); }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static const std::string& Get(const MethodArg& a) { return std::get<std::string>(a); }
};
template <class U>
struct ArgTraits<Ref<U>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static Ref<U> Get(const MethodArg& a) {
    const auto& ref = std::get<Ref<Object>>(a);
    if constexpr (std::is_same_v<U, Object>)
      return ref;
    else
      return ref.template As<U>();
  }
};
}  // namespace Detail

// Fluent declaration of one type: bases, fields in declaration order, callable methods.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>, "Base must be a base class of the registered type");
    for (const auto& b : info_.bases)
      if (b == typeid(B)) return *this;
    info_.bases.emplace_back(typeid(B));
    Touch();
    return *this;
  }

  // Keeps the type out of data: only its registered derived types are made by name.
  TypeBuilder& NoFactory() {
    info_.factory = nullptr;
    return *this;
  }

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    return AddField(std::move(name), member, FieldCodec<M>::kKind);
  }
  // A Vector4 member that data writes as an RGBA colour.
  TypeBuilder& ColorField(std::string name, Vector4 T::*member) {
    return AddField(std::move(name), member, FieldKind::Color);
  }

  // A field reached through a getter and a setter, for state the class keeps private. Data is
  // read into a copy of the current value and handed to the setter, so setters keep their checks
  // (clamping, dirty flags). Such fields have no address: FieldAddress/SetField skip them.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
    using M = std::remove_cvref_t<G>;
    return Property<M>(
        std::move(name), [getter](const T& self) -> M { return (self.*getter)(); },
        [setter](T& self, M value) { (self.*setter)(std::move(value)); });
  }
  // The same with free callables: get(const T&) -> M, set(T&, M).
  template <class M, class Get, class Set>
    requires(std::is_invocable_v<const Get&, const T&> && std::is_invocable_v<const Set&, T&, M>)
  TypeBuilder& Property(std::string name, Get get, Set set) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<M>::kKind;
    f.cppType = typeid(M);
    f.read = [get, set](void* self, const Json& value, ReadContext& ctx) {
      T& target = *static_cast<T*>(self);
      M current = get(std::as_const(target));
      if (!FieldCodec<M>::Read(value, current, ctx)) return false;
      set(target, std::move(current));
      return true;
    };
    f.write = [get](const void* self, WriteContext& ctx) {
      const M current = get(*static_cast<const T*>(self));
      return FieldCodec<M>::Write(current, ctx);
    };
    f.copy = [get, set](const void* src, void* dst, CloneContext& ctx) {
      T& target = *static_cast<T*>(dst);
      M copy = get(std::as_const(target));
      FieldCodec<M>::Copy(get(*static_cast<const T*>(src)), copy, ctx);
      set(target, std::move(copy));
    };
    return AddFieldInfo(std::move(f));
  }

  template <class R>
  TypeBuilder& Method(std::string name, R (T::*fn)()) {
    return AddMethod(std::move(name), ArgKind::None, [fn](void* self, const MethodArg&) { (static_cast<T*>(self)->*fn)(); });
  }
  template <class R, class A>
  TypeBuilder& Method(std::string name, R (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    return AddMethod(std::move(name), Detail::ArgTraits<Arg>::kind, [fn](void* self, const MethodArg& arg) {
      (static_cast<T*>(self)->*fn)(Detail::ArgTraits<Arg>::Get(arg));
    });
  }
  // Methods whose C++ signature does not fit (default arguments, pointer parameters): f(T&) or,
  // with an explicit argument type A, f(T&, A).
  template <class F>
    requires std::is_invocable_v<const F&, T&>
  TypeBuilder& Function(std::string name, F f) {
    return AddMethod(std::move(name), ArgKind::None, [f](void* self, const MethodArg&) { f(*static_cast<T*>(self)); });
  }
  template <class A, class F>
    requires std::is_invocable_v<const F&, T&, A>
  TypeBuilder& Function(std::string name, F f) {
    using Arg = std::remove_cvref_t<A>;
    return AddMethod(std::move(name), Detail::ArgTraits<Arg>::kind, [f](void* self, const MethodArg& arg) {
      f(*static_cast<T*>(self), Detail::ArgTraits<Arg>::Get(arg));
    });
  }

 private:
  template <class M>
  TypeBuilder& AddField(std::string name, M T::*member, FieldKind kind) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = kind;
    f.cppType = typeid(M);
    f.read = [member](void* self, const Json& value, ReadContext& ctx) {
      return FieldCodec<M>::Read(value, static_cast<T*>(self)->*member, ctx);
    };
    f.write = [member](const void* self, WriteContext& ctx) {
      return FieldCodec<M>::Write(static_cast<const T*>(self)->*member, ctx);
    };
    f.copy = [member](const void* src, void* dst, CloneContext& ctx) {
      FieldCodec<M>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, ctx);
    };
    f.member = std::make_shared<Detail::MemberHolder<T, M>>(Detail::MemberHolder<T, M>{member});
    f.address = [](void* self, const FieldInfo& field) -> void* {
      auto* holder = static_cast<Detail::MemberHolder<T, M>*>(field.member.get());
      return &(static_cast<T*>(self)->*(holder->member));
    };
    return AddFieldInfo(std::move(f));
  }

  TypeBuilder& AddFieldInfo(FieldInfo f) {
    for (auto& existing : info_.fields)
      if (existing.name == f.name) {
        existing = std::move(f);
        Touch();
        return *this;
      }
    info_.fields.push_back(std::move(f));
    Touch();
    return *this;
  }

  TypeBuilder& AddMethod(std::string name, ArgKind arg, std::function<void(void*, const MethodArg&)> call) {
    MethodInfo m{std::move(name), arg, std::move(call)};
    for (auto& existing : info_.methods)
      if (existing.name == m.name) {
        existing = std::move(m);
        return *this;
      }
    info_.methods.push_back(std::move(m));
    return *this;
  }

  void Touch() { ++TypeRegistry::Instance().version_; }

  TypeInfo& info_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string fullName) {
  TypeInfo& info = Open(typeid(T), std::move(fullName));
  if constexpr (std::is_base_of_v<Object, T>) {
    info.self = [](Object* object) -> void* { return static_cast<T*>(object); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.factory = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    if constexpr (std::is_base_of_v<Component, T>) info.kind = TypeKind::Component;
  } else {
    info.kind = TypeKind::Struct;
  }
  return TypeBuilder<T>(info);
}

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
