/*
 * Stores requests in two levels, asset type first and then address. Cache refuses to replace an
 * existing entry, lookups never create a type table, and Remove merely forgets the entry, leaving
 * disposal to its caller. Dispose is the one call here that also releases the requests.
 */
#include "quova/assets/request_cache.hpp"

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

namespace Quova::Games::AssetManagement {

void RequestCache::Cache(std::type_index assetType, std::shared_ptr<IAssetRequest> request) {
  if (!request) throw std::invalid_argument("RequestCache::Cache: null request");
  auto& requests = caches_[assetType].requests;
  const std::string& address = request->Address();
  if (requests.contains(address))
    throw std::invalid_argument("RequestCache::Cache: a request for '" + Engine::Log::Escape(address) +
                                "' is already cached");
  // The address reference points to text reached through the request; moving the pointer leaves
  // that object in place, and the map copies the text as its key.
  requests.emplace(address, std::move(request));
}

std::shared_ptr<IAssetRequest> RequestCache::Get(std::type_index assetType, const std::string& address) const {
  auto type = caches_.find(assetType);
  if (type == caches_.end()) return nullptr;
  auto it = type->second.requests.find(address);
  return it == type->second.requests.end() ? nullptr : it->second;
}

bool RequestCache::HasCache(std::type_index assetType, const std::string& address) const {
  return Get(assetType, address) != nullptr;
}

void RequestCache::Remove(std::type_index assetType, const std::string& address) {
  auto type = caches_.find(assetType);
  if (type != caches_.end()) type->second.requests.erase(address);
}

void RequestCache::Dispose() {
  // Taken out first: disposing a loading request resumes its callers, who may touch the cache.
  auto caches = std::move(caches_);
  // A moved-from map is valid but its contents are unspecified, so clearing it guarantees that
  // callers resumed below find an empty cache.
  caches_.clear();
  for (auto& [type, typeCache] : caches) {
    for (auto& [address, request] : typeCache.requests) {
      try {
        request->Dispose();
      } catch (const std::exception& e) {
        Engine::Log::Error("[RequestCache] Dispose : releasing '" + Engine::Log::Escape(address) +
                           "' failed: " + e.what());
      }
    }
    typeCache.requests.clear();
  }
}

std::size_t RequestCache::Count() const {
  std::size_t count = 0;
  // Type tables emptied by Remove stay in the map and add 0: tables holding 3, 0 and 1 requests
  // give 4.
  for (const auto& [type, typeCache] : caches_) count += typeCache.requests.size();
  return count;
}

}  // namespace Quova::Games::AssetManagement
