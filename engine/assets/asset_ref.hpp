#pragma once
#include <memory>
#include <string>
#include <utility>

namespace Engine {

// A reference from data to an asset by path or address, resolved through Engine::Assets when the
// data is read. Holding it keeps the asset in use.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string address, std::shared_ptr<T> asset) : address_(std::move(address)), asset_(std::move(asset)) {}
  const std::string& Address() const { return address_; }
  T* Get() const { return asset_.get(); }
  const std::shared_ptr<T>& Shared() const { return asset_; }
  T* operator->() const { return asset_.get(); }
  explicit operator bool() const { return asset_ != nullptr; }

 private:
  std::string address_;
  std::shared_ptr<T> asset_;
};

}  // namespace Engine
