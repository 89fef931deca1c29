#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace Kel::Services {

// Process-wide registry: one service per key type. The key is the type written at the call
// (normally the service's interface), never the implementing class, so Register's parameter is
// not deduced and every call names its key. Services are shared: the locator neither creates nor
// destroys them. Main thread only; no locks.
class ServiceLocator {
 public:
  template <typename T>
  static void Register(std::type_identity_t<std::shared_ptr<T>> service) {
    Instance().RegisterInternal(typeid(T), std::static_pointer_cast<void>(std::move(service)));
  }

  // Null when nothing is stored under T (or null was stored).
  template <typename T>
  static std::shared_ptr<T> GetService() {
    return std::static_pointer_cast<T>(Instance().GetServiceInternal(typeid(T)));
  }

  template <typename T>
  static void RemoveService() {
    Instance().RemoveServiceInternal(typeid(T));
  }

  // Drops every entry. The game never calls it (the map lives for the whole run); hosts and tests
  // use it to start from an empty registry.
  static void Clear();

 private:
  ServiceLocator() = default;
  static ServiceLocator& Instance();

  void RegisterInternal(std::type_index key, std::shared_ptr<void> service);
  std::shared_ptr<void> GetServiceInternal(std::type_index key) const;
  void RemoveServiceInternal(std::type_index key);

  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace Kel::Services
