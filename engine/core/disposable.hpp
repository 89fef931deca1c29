#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// Something that holds a resource or a registration and releases it on Dispose.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

// Thrown when an operation is called on an object that was disposed for good.
class ObjectDisposedException : public std::logic_error {
 public:
  explicit ObjectDisposedException(std::string objectName)
      : std::logic_error("Cannot access a disposed object. Object name: '" + objectName + "'."),
        objectName_(std::move(objectName)) {}
  const std::string& ObjectName() const noexcept { return objectName_; }

 private:
  std::string objectName_;
};

}  // namespace Engine
