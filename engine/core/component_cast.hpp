#pragma once
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;

// dynamic_cast of a component to T, remembering the answer for each most-derived type. For a
// given most-derived type the place of its T part (or that it has none, or an ambiguous one) never
// changes, so after the first cast of a type a lookup is a vtable read and a short scan; every
// GetComponent-style search in the engine takes this road. Per thread, so no locking.
template <class T, class From>
T* ComponentCast(From* object) {
  static_assert(std::is_polymorphic_v<From>);
  if (!object) return nullptr;
  if constexpr (std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
    return object;
  } else {
    struct Entry {
      const std::type_info* type;
      std::ptrdiff_t offset;
      bool match;
    };
    thread_local std::vector<Entry> cache;
    const std::type_info* type = &typeid(*object);
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    for (const Entry& e : cache)
      if (e.type == type) return e.match ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(object) + e.offset) : nullptr;
    T* cast = dynamic_cast<T*>(object);
    cache.push_back(
        {type, cast ? reinterpret_cast<Byte*>(cast) - reinterpret_cast<Byte*>(object) : 0, cast != nullptr});
    return cast;
  }
}

}  // namespace Engine
