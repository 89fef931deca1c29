#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/registry/type_registry.hpp"
#include "kel/sheet/rsd_type.hpp"

namespace Kel::Sheet {

// Marker of row types: a row type may derive from it to say what it is; nothing requires it.
struct RSDObject {};
template <class T>
inline constexpr bool IsRSDObject = std::is_base_of_v<RSDObject, T>;

// One member a sheet column fills, found by its exact name.
struct RSDMember {
  std::string name;
  const RSDType* type = nullptr;
  // Stores a converted value (none stores the member's default); throws std::bad_any_cast when a
  // converter hands back another type.
  std::function<void(void* row, const std::any& value)> set;
};

// A row type: plain record with a constructor without arguments. Members are filled properties
// first, then fields, each in declaration order.
struct RSDRowInfo {
  const Engine::TypeInfo* type = nullptr;  // its entry in the type registry
  std::type_index cppType = typeid(void);
  std::function<std::shared_ptr<void>()> create;
  std::vector<RSDMember> properties;
  std::vector<RSDMember> fields;

  const std::string& FullName() const { return type->fullName; }
};

template <class T>
class RSDRowBuilder;

// The row types that sheet data may name. Names resolve through Engine::TypeRegistry only; this
// table adds what the sheet reader needs to build rows of a registered type. Like the registry it
// describes types, not engine state, so it lives for the whole process.
class RSDRowTypes {
 public:
  // Registers T with the type registry under `fullName` and opens its row declaration. Declaring
  // again replaces a member of the same name. Defined in rsd_row_builder.hpp.
  template <class T>
  static RSDRowBuilder<T> Register(std::string fullName);

  // The row type a sheet description names (full or unique short name); null when the registry
  // has no such type or it was not declared as a row type.
  static const RSDRowInfo* Resolve(std::string_view name);
  static const RSDRowInfo* Find(std::type_index type);
  template <class T>
  static const RSDRowInfo* Find() { return Find(typeid(T)); }

 private:
  template <class T>
  friend class RSDRowBuilder;
  static RSDRowInfo& Open(std::type_index type, const Engine::TypeInfo& info, std::function<std::shared_ptr<void>()> create);
};

}  // namespace Kel::Sheet
