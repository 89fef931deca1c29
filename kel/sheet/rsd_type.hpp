#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/registry/type_registry.hpp"

namespace Kel::Sheet {

// What a row member holds, as the converters see it.
enum class RSDTypeKind { Text, Bool, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double, Enum, List, Other };

// A converted value travels as std::any holding exactly the member's C++ type; an empty any is
// "none". The descriptor carries the few type-specific steps the converters cannot write
// generically.
struct RSDType {
  RSDTypeKind kind = RSDTypeKind::Other;
  std::type_index cppType = typeid(void);
  const RSDType* element = nullptr;                                     // List: the element type
  std::any (*makeDefault)() = nullptr;                                  // the C++ default value
  std::any (*makeEnum)(std::int64_t value) = nullptr;                   // Enum: the member with that number
  std::any (*makeList)(std::vector<std::any>& items) = nullptr;         // List: items already of `element`'s type
  std::int64_t (*enumNumber)(const std::any& value) = nullptr;          // Enum: the number of a value
  std::vector<std::any> (*listItems)(const std::any& value) = nullptr;  // List: the items of a value
  std::string (*cppName)() = nullptr;                                   // the demangled C++ name

  // For log lines: "int32", "List<string>", the registered name of an enum.
  std::string Name() const;
  // The text form of a converted value (row ids): texts as they are, True/False, decimal
  // numbers, enum member names, list items joined by commas; empty for none.
  std::string ToText(const std::any& value) const;
  // The registered members of an enum type; null when the enum is not registered.
  const Engine::EnumInfo* Enum() const;

  template <class T>
  static const RSDType& Of();
};

namespace Detail {
std::string DemangledName(const std::type_info& type);

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};

template <class T>
RSDType MakeType() {
  RSDType t;
  t.cppType = typeid(T);
  if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>)
    t.makeDefault = [] { return std::any(T{}); };
  if constexpr (std::is_same_v<T, std::string>)
    t.kind = RSDTypeKind::Text;
  else if constexpr (std::is_same_v<T, bool>)
    t.kind = RSDTypeKind::Bool;
  else if constexpr (std::is_same_v<T, std::int16_t>)
    t.kind = RSDTypeKind::Int16;
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    t.kind = RSDTypeKind::UInt16;
  else if constexpr (std::is_same_v<T, std::int32_t>)
    t.kind = RSDTypeKind::Int32;
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    t.kind = RSDTypeKind::UInt32;
  else if constexpr (std::is_same_v<T, std::int64_t>)
    t.kind = RSDTypeKind::Int64;
  else if constexpr (std::is_same_v<T, std::uint64_t>)
    t.kind = RSDTypeKind::UInt64;
  else if constexpr (std::is_same_v<T, float>)
    t.kind = RSDTypeKind::Float;
  else if constexpr (std::is_same_v<T, double>)
    t.kind = RSDTypeKind::Double;
  else if constexpr (std::is_enum_v<T>) {
    t.kind = RSDTypeKind::Enum;
    t.makeEnum = [](std::int64_t value) { return std::any(static_cast<T>(value)); };
    t.enumNumber = [](const std::any& value) { return static_cast<std::int64_t>(std::any_cast<T>(value)); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    t.kind = RSDTypeKind::List;
    t.element = &RSDType::Of<E>();
    t.makeList = [](std::vector<std::any>& items) {
      T list;
      list.reserve(items.size());
      for (auto& item : items) list.push_back(item.has_value() ? std::any_cast<E>(item) : E{});
      return std::any(std::move(list));
    };
    t.listItems = [](const std::any& value) {
      std::vector<std::any> items;
      for (const auto& item : std::any_cast<const T&>(value)) items.emplace_back(E(item));
      return items;
    };
  } else {
    t.kind = RSDTypeKind::Other;
  }
  t.cppName = [] { return DemangledName(typeid(T)); };
  return t;
}
}  // namespace Detail

template <class T>
const RSDType& RSDType::Of() {
  static const RSDType type = Detail::MakeType<T>();
  return type;
}

}  // namespace Kel::Sheet
