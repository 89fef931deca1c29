/*
 * Turns C++ members and functions into the type-erased entries that the registry stores. Register
 * opens the record of a type, fills in how to cast to it and create it, and returns a builder
 * whose chained calls add to that record. Fields become closures around FieldCodec, methods become
 * closures that unpack a MethodArg. The closures cast a void pointer straight to the registered
 * type, so an Object must first go through the self function of the type that declared the entry.
 * Changes to fields and bases raise the registry version, which makes cached field lists stale.
 */
#pragma once
// Declaring types to the registry: fields, properties and methods. Included by the files that
// register types; files that only look types up include type_registry.hpp.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/component.hpp"
#include "engine/registry/field_codec.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

namespace Detail {
// Boxes a pointer to member, which cannot itself be converted to void*, so that FieldInfo can keep
// it behind an untyped shared pointer.
template <class T, class M>
struct MemberHolder {
  M T::*member;
};

// Maps a parameter type to its ArgKind and unpacks it. The primary template has no body, so a
// method with an unsupported parameter type fails to compile. Get throws std::bad_variant_access
// on a different alternative; TypeRegistry::Call compares the kinds beforehand.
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
  // The reference points into the argument and lasts only as long as that MethodArg.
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

  // Stores the type index of the base and not its record, so a base may be registered after its
  // derived types; until then lookups skip it.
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
    // TypeRegistry::Create reports an error for a type without a factory.
    info_.factory = nullptr;
    return *this;
  }

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    return AddField(std::move(name), member, FieldCodec<M>::kKind);
  }
  // A Vector4 member that data writes as an RGBA colour.
  TypeBuilder& ColorField(std::string name, Vector4 T::*member) {
    // Only the kind differs from Field; values still go through the Vector4 codec.
    return AddField(std::move(name), member, FieldKind::Color);
  }

  // A field reached through a getter and a setter, for state the class keeps private. Data is
  // read into a copy of the current value and handed to the setter, so setters keep their checks
  // (clamping, dirty flags). Such fields have no address: FieldAddress/SetField skip them.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
    using M = std::remove_cvref_t<G>;
    // M drops reference and const, so a getter that returns const std::string& still yields a
    // separate copy to edit.
    return Property<M>(
        std::move(name), [getter](const T& self) -> M { return (self.*getter)(); },
        [setter](T& self, M value) { (self.*setter)(std::move(value)); });
  }
  // The same with free callables: get(const T&) -> M, set(T&, M).
  template <class M, class Get, class Set>
  requires(std::is_invocable_v<const Get&, const T&>&& std::is_invocable_v<const Set&, T&, M>)
      TypeBuilder& Property(std::string name, Get get, Set set) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<M>::kKind;
    f.cppType = typeid(M);
    f.read = [get, set](void* self, const Json& value, ReadContext& ctx) {
      T& target = *static_cast<T*>(self);
      // Starting from the current value keeps whatever the codec does not set, and a failed read
      // returns before the setter runs.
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
    // The return value of fn is discarded.
    return AddMethod(std::move(name), ArgKind::None,
                     [fn](void* self, const MethodArg&) { (static_cast<T*>(self)->*fn)(); });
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
  requires std::is_invocable_v<const F&, T&> TypeBuilder& Function(std::string name, F f) {
    return AddMethod(std::move(name), ArgKind::None, [f](void* self, const MethodArg&) { f(*static_cast<T*>(self)); });
  }
  // A has to be named by the caller, as in Function<int>(name, f), because it cannot be deduced
  // from the callable.
  template <class A, class F>
  requires std::is_invocable_v<const F&, T&, A> TypeBuilder& Function(std::string name, F f) {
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
    // The codec works on the member in place, so whatever it has written before failing stays in
    // the object; Property works on a copy instead.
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
    // Captures nothing: the member pointer comes from the holder of the field passed in, so that
    // field must be this entry or a copy of it.
    f.address = [](void* self, const FieldInfo& field) -> void* {
      auto* holder = static_cast<Detail::MemberHolder<T, M>*>(field.member.get());
      return &(static_cast<T*>(self)->*(holder->member));
    };
    return AddFieldInfo(std::move(f));
  }

  // A name declared twice on one type keeps its first position and takes the later definition.
  // Both paths raise the version, because AllFields caches pointers into this vector and push_back
  // may move its elements.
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

  // Replaces by name as AddFieldInfo does, but leaves the version alone, since FindMethod searches
  // the methods directly instead of a cached list.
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
  // Open returns the existing record of a known type, so a second Register adds to the first.
  TypeInfo& info = Open(typeid(T), std::move(fullName));
  if constexpr (std::is_base_of_v<Object, T>) {
    // The cast also shifts the pointer where Object is not at the start of T. It does not check
    // the type, so the caller must pass an object that really is a T.
    info.self = [](Object* object) -> void* { return static_cast<T*>(object); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      if constexpr (std::is_base_of_v<Component, T>)
        info.factory = [] { return std::static_pointer_cast<Object>(Component::Make<T>()); };
      else
        info.factory = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    }
    if constexpr (std::is_base_of_v<Component, T>) info.kind = TypeKind::Component;
  } else {
    // A type outside the Object hierarchy gets neither self nor a factory, so it cannot be made by
    // name.
    info.kind = TypeKind::Struct;
  }
  return TypeBuilder<T>(info);
}

}  // namespace Engine
