#pragma once
#include <cstdint>

namespace Engine {

// Facts about a component's type that a layer above the core wants at hand on a hot path, without
// a virtual call: Component::Make<T> stores ComponentTypeBits<T>::value in the component, and a
// layer that defines an interface components implement specialises this for the types that do
// (the 2D physics listeners say which stay callbacks they override). A component made any other
// way carries kAllTypeBits, so a reader takes a set bit as "may" and a clear one as "does not".
template <class T>
struct ComponentTypeBits {
  static constexpr uint8_t value = 0;
};
inline constexpr uint8_t kAllTypeBits = 0xff;

}  // namespace Engine
