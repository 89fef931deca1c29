#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>

namespace Kel::EventSystem {

// Readable name of a listener argument type, for descriptions of the listener tables. Common
// types have short names; a type can specialise this beside its declaration; anything else falls
// back to the compiler's demangled name.
template <typename T>
struct ArgumentTypeName {
  static std::string Get();
};

std::string DemangledTypeName(const std::type_info& type);

template <typename T>
std::string ArgumentTypeName<T>::Get() {
  return DemangledTypeName(typeid(T));
}

#define KEL_EVENT_ARGUMENT_NAME(Type, Text)   \
  template <>                                 \
  struct ArgumentTypeName<Type> {             \
    static std::string Get() { return Text; } \
  }

KEL_EVENT_ARGUMENT_NAME(int, "int");
KEL_EVENT_ARGUMENT_NAME(unsigned, "uint");
KEL_EVENT_ARGUMENT_NAME(std::int64_t, "long");
KEL_EVENT_ARGUMENT_NAME(float, "float");
KEL_EVENT_ARGUMENT_NAME(double, "double");
KEL_EVENT_ARGUMENT_NAME(bool, "bool");
KEL_EVENT_ARGUMENT_NAME(std::string, "string");

// The name of a listener type as the hub's messages print it: "Callback" without arguments and
// "Callback`N" for N arguments. Argument types are not part of it.
std::string ListenerTypeName(std::size_t arity);

// What the hub compares: two signatures are equal only with the same ordered argument types.
struct ListenerSignature {
  const std::type_info* types;
  std::size_t arity;
  std::string (*describe)();

  friend bool operator==(const ListenerSignature& a, const ListenerSignature& b) noexcept {
    return *a.types == *b.types;
  }
  std::string TypeName() const { return ListenerTypeName(arity); }
  // "Callback`2[CurrencyType, float]"
  std::string Describe() const { return describe(); }
};

template <typename... Args>
std::string DescribeListenerType() {
  std::string text = ListenerTypeName(sizeof...(Args));
  if constexpr (sizeof...(Args) > 0) {
    text += '[';
    std::string_view separator;
    ((text += separator, text += ArgumentTypeName<Args>::Get(), separator = ", "), ...);
    text += ']';
  }
  return text;
}

template <typename... Args>
const ListenerSignature& SignatureOf() {
  static const ListenerSignature signature{&typeid(std::tuple<Args...>), sizeof...(Args),
                                           &DescribeListenerType<Args...>};
  return signature;
}

}  // namespace Kel::EventSystem
