#pragma once

namespace Kel::Services {

// Marker for service interfaces. The locator does not require it: anything can be registered.
class IService {
 public:
  virtual ~IService() = default;

 protected:
  IService() = default;
  IService(const IService&) = default;
  IService& operator=(const IService&) = default;
};

}  // namespace Kel::Services
