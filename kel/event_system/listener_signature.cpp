#include "kel/event_system/listener_signature.hpp"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>

namespace Kel::EventSystem {

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ListenerTypeName(std::size_t arity) {
  std::string name = "Callback";
  if (arity > 0) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, arity).ptr;
    name += '`';
    name.append(digits, end);
  }
  return name;
}

}  // namespace Kel::EventSystem
