/*
 * Declares a row type in one chained expression: Register enters T in the type registry, opens its
 * RSDRowInfo and returns a builder whose Property and Field calls add to that record's two member
 * lists. Each entry pairs a type descriptor with a setter working through a pointer to member, so
 * a reader can fill a row it holds only as a void pointer.
 */
#pragma once
// Declaring row types: included by the files that declare them; readers of rows include
// rsd_row_types.hpp only.
#include <any>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/registry/type_builder.hpp"
#include "kel/sheet/rsd_row_types.hpp"
#include "kel/sheet/rsd_type.hpp"

namespace Kel::Sheet {

template <class T>
class RSDRowBuilder {
 public:
  explicit RSDRowBuilder(RSDRowInfo& info) : info_(info) {}

  template <class M>
  RSDRowBuilder& Property(std::string name, M T::*member) {
    Add(info_.properties, std::move(name), member);
    return *this;
  }
  template <class M>
  RSDRowBuilder& Field(std::string name, M T::*member) {
    Add(info_.fields, std::move(name), member);
    return *this;
  }

 private:
  template <class M>
  static void Add(std::vector<RSDMember>& list, std::string name, M T::*member) {
    RSDMember m;
    m.name = std::move(name);
    m.type = &RSDType::Of<M>();
    // The row must be a T, as the record's create makes it. The any must hold exactly M: an int64
    // is not narrowed into an int32 member, it throws.
    m.set = [member](void* row, const std::any& value) {
      M& slot = static_cast<T*>(row)->*member;
      if (!value.has_value())
        slot = M{};
      else
        slot = std::any_cast<const M&>(value);
    };
    for (auto& existing : list)
      if (existing.name == m.name) {
        // Replaced in place, so the member keeps its position in the fill order.
        existing = std::move(m);
        return;
      }
    list.push_back(std::move(m));
  }

  RSDRowInfo& info_;
};

template <class T>
RSDRowBuilder<T> RSDRowTypes::Register(std::string fullName) {
  static_assert(std::is_class_v<T> && !std::is_base_of_v<Engine::Object, T>, "row types are plain records");
  static_assert(std::is_default_constructible_v<T>, "row types need a constructor without arguments");
  auto& registry = Engine::TypeRegistry::Instance();
  // Has to come first, since Open is given a reference to the entry found after it.
  registry.Register<T>(std::move(fullName));
  const Engine::TypeInfo* info = registry.Find<T>();
  return RSDRowBuilder<T>(Open(typeid(T), *info, [] { return std::static_pointer_cast<void>(std::make_shared<T>()); }));
}

}  // namespace Kel::Sheet
