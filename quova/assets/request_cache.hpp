#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "quova/assets/asset_request.hpp"

namespace Quova::Games::AssetManagement {

// The requests of one asset type, by exact address.
class RequestTypeCache {
 public:
  RequestTypeCache() { requests.reserve(5); }
  std::unordered_map<std::string, std::shared_ptr<IAssetRequest>> requests;
};

// Requests keyed by (asset type, address): one address loaded as two types is two requests.
class RequestCache {
 public:
  RequestCache() { caches_.reserve(5); }
  RequestCache(const RequestCache&) = delete;
  RequestCache& operator=(const RequestCache&) = delete;

  // Stores the request under its own Address; a second request there is std::invalid_argument.
  void Cache(std::type_index assetType, std::shared_ptr<IAssetRequest> request);
  std::shared_ptr<IAssetRequest> Get(std::type_index assetType, const std::string& address) const;
  bool HasCache(std::type_index assetType, const std::string& address) const;
  // A missing entry is no error.
  void Remove(std::type_index assetType, const std::string& address);
  // Disposes every request and empties the cache. A request whose dispose throws is logged and
  // the walk goes on, so one bad request cannot keep the others' handles alive.
  void Dispose();

  template <class TAsset>
  void Cache(std::shared_ptr<IAssetRequest> request) {
    Cache(typeid(TAsset), std::move(request));
  }
  template <class TAsset>
  std::shared_ptr<IAssetRequest> Get(const std::string& address) const {
    return Get(typeid(TAsset), address);
  }
  template <class TAsset>
  bool HasCache(const std::string& address) const {
    return HasCache(typeid(TAsset), address);
  }
  template <class TAsset>
  void Remove(const std::string& address) {
    Remove(typeid(TAsset), address);
  }

  std::size_t Count() const;

 private:
  std::unordered_map<std::type_index, RequestTypeCache> caches_;
};

}  // namespace Quova::Games::AssetManagement
