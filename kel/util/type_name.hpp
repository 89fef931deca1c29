#pragma once
#include <string>
#include <typeinfo>

namespace Kel::Util {

// Readable names of C++ types for log lines: the full name keeps the namespaces
// ("Kel::Pooling::PoolManager"), the short name drops them ("PoolManager").
std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);
// Same, from a mangled name (std::type_index::name()).
std::string FullTypeName(const char* mangled);
std::string ShortTypeName(const char* mangled);

// Whether `base` is one of the classes `derived` names in its own base list, read from the
// run-time type information the compiler emits for the class hierarchy.
bool IsDirectBase(const std::type_info& base, const std::type_info& derived);

template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}
template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace Kel::Util
