/*
 * Stores shared references by id and notes the temporary ids in a separate list, which is what
 * Clear walks. Asynchronous loads end in the same CacheAsset as direct caching, so the first entry
 * wins there too. The two Find variants differ in how strictly they test the type.
 */
#include "kel/assets/asset_cache.hpp"

#include <algorithm>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"

namespace Kel::Assets {

void AssetCacheBase::LogDuplicate(const std::string& id) const { Engine::Log::Error(duplicateText_ + id); }

void AssetCacheBase::CacheAsset(const std::string& id, std::shared_ptr<Engine::Object> asset, bool permanent) {
  if (cache_.contains(id)) {
    LogDuplicate(id);
    return;
  }
  cache_.emplace(id, std::move(asset));
  if (!permanent) tempCacheIds_.push_back(id);
}

void AssetCacheBase::Clear() {
  // Permanent ids never enter the list, so they survive. Objects still referenced elsewhere
  // outlive their entry.
  for (const std::string& id : tempCacheIds_) cache_.erase(id);
  tempCacheIds_.clear();
}

std::shared_ptr<Engine::Object> AssetCacheBase::Entry(const std::string& id) const {
  auto it = cache_.find(id);
  return it == cache_.end() ? nullptr : it->second;
}

void ResourceAssetCache::CacheAssetAsyncImpl(const std::string& id, std::type_index type,
                                             std::function<void(const std::shared_ptr<Engine::Object>&)> setter,
                                             bool permanent) {
  // Only finished entries are seen here. Two loads of one id can both pass while in flight; the
  // later completion is then logged as a duplicate, yet its setter still receives its own result.
  // A duplicate caught here never calls the setter.
  if (cache_.contains(id)) {
    LogDuplicate(id);
    return;
  }
  Engine::AsyncOperationHandle handle = Engine::Assets::LoadAsync(type, id);
  handles_.push_back(handle);
  // A cache dropped before the load ends must not be touched: the completion checks the token.
  std::weak_ptr<bool> alive = alive_.Watch();
  handle.Completed([this, alive, id, permanent, setter = std::move(setter)](Engine::AsyncOperation& op) {
    if (alive.expired()) return;
    std::shared_ptr<Engine::Object> loaded =
        op.Status() == Engine::AsyncStatus::Succeeded ? op.ResultObject() : std::shared_ptr<Engine::Object>();
    // The empty entry makes HasCache true and blocks another load of this id until Clear drops it,
    // which it does only for temporary entries. Storing precedes the setter, so the setter can
    // already read the cache.
    CacheAsset(id, loaded, permanent);  // a failed load stores an empty entry
    setter(loaded);
  });
}

const Engine::Object* ResourceAssetCache::Find(const std::string& id, std::type_index, const std::string& typeName,
                                               const Accepts& accepts) const {
  auto it = cache_.find(id);
  if (it == cache_.end()) {
    Engine::Log::Error("Cannot find cached asset id " + id);
    return nullptr;
  }
  if (!it->second) {
    Engine::Log::Error("Cached asset does not exist " + id);
    return nullptr;
  }
  const Engine::Object& cached = *it->second;
  // The test is a dynamic cast, so an asset of a derived class passes when its base is requested.
  if (!accepts(cached)) {
    Engine::Log::Error("Cached asset id " + id + " expects type of " + Util::FullTypeName(typeid(cached)) +
                       " but being casted to " + typeName);
    return nullptr;
  }
  return it->second.get();
}

const Engine::Object* SpriteAtlasCache::Find(const std::string& id, std::type_index type, const std::string&,
                                             const Accepts&) const {
  auto it = cache_.find(id);
  if (it == cache_.end() || !it->second) {
    Engine::Log::Error("Cannot find cached asset id " + id);
    return nullptr;
  }
  const Engine::Object& cached = *it->second;
  // The object's runtime type must equal the requested one: asking for a base class fails here,
  // unlike in ResourceAssetCache.
  if (std::type_index(typeid(cached)) != type) {
    Engine::Log::Error("Wrong type of cached asset id " + id);
    return nullptr;
  }
  return it->second.get();
}

}  // namespace Kel::Assets
