/*
 * Turns type names from run-time type information into readable text and inspects class
 * hierarchies through the Itanium C++ ABI's type records. The type_info overloads pass their
 * mangled name to the text overloads, and the short form is cut from the full one.
 */
#include "kel/util/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kel::Util {

std::string FullTypeName(const char* mangled) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the unique_ptr must release it with free,
  // not delete. On failure the mangled name itself is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string FullTypeName(const std::type_info& type) { return FullTypeName(type.name()); }
std::string ShortTypeName(const std::type_info& type) { return ShortTypeName(type.name()); }

std::string ShortTypeName(const char* mangled) {
  std::string full = FullTypeName(mangled);
  // Template arguments may hold "::" themselves; only the part before the first '<' counts.
  size_t end = full.find('<');
  // "Kel::Box<Kel::Item>" has '<' at 8, so the search backwards finds "::" at 3 and gives
  // "Box<Kel::Item>".
  size_t cut = full.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

bool IsDirectBase(const std::type_info& base, const std::type_info& derived) {
  // The ABI uses this record for one public, non-virtual base at offset zero; other classes with
  // bases use the list below. A class without bases matches neither and gives false.
  if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&derived))
    return single->__base_type != nullptr && *single->__base_type == base;
  if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&derived)) {
    for (unsigned i = 0; i < multiple->__base_count; ++i) {
      const auto* type = multiple->__base_info[i].__base_type;
      if (type != nullptr && *type == base) return true;
    }
  }
  return false;
}

}  // namespace Kel::Util
