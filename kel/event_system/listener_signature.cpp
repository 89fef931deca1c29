/*
 * Builds the readable type names that the hub's messages and table listing print.
 */
#include "kel/event_system/listener_signature.hpp"

#include <charconv>

#include <cstdlib>
#include <memory>
#include "kel/util/type_name.hpp"

namespace Kel::EventSystem {

std::string DemangledTypeName(const std::type_info& type) { return Util::FullTypeName(type); }

std::string ListenerTypeName(std::size_t arity) {
  std::string name = "Callback";
  if (arity > 0) {
    // The largest 64-bit count has 20 digits, so to_chars has room enough.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, arity).ptr;
    name += '`';
    name.append(digits, end);
  }
  return name;
}

}  // namespace Kel::EventSystem
