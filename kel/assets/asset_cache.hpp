#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/assets/async_operation.hpp"
#include "engine/core/object.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::Assets {

// Loaded assets under text ids. Temporary entries are dropped together by Clear (at the end of a
// level, say); permanent ones stay. The cache holds shared references and neither loads nor
// unloads what it is handed. Every failure is a log line; nothing throws.
class IAssetCache {
 public:
  virtual ~IAssetCache() = default;

  // Keeps the first asset under an id: a second caching of the id is logged and ignored.
  virtual void CacheAsset(const std::string& id, std::shared_ptr<Engine::Object> asset, bool permanent) = 0;
  virtual bool HasCache(const std::string& id) const = 0;
  virtual void Clear() = 0;

  template <class T>
  void CacheAssetAsync(const std::string& id, std::function<void(std::shared_ptr<T>)> setter, bool permanent) {
    CacheAssetAsyncImpl(
        id, typeid(T),
        [setter = std::move(setter)](const std::shared_ptr<Engine::Object>& loaded) {
          if (setter) setter(std::dynamic_pointer_cast<T>(loaded));
        },
        permanent);
  }
  template <class T>
  bool TryGetCache(const std::string& id, std::shared_ptr<T>& out) const {
    out.reset();
    const Engine::Object* object = Find(id, typeid(T), Util::FullTypeName(typeid(T)),
                                        [](const Engine::Object& o) { return dynamic_cast<const T*>(&o) != nullptr; });
    if (!object) return false;
    out = std::dynamic_pointer_cast<T>(Entry(id));
    return out != nullptr;
  }
  template <class T>
  std::shared_ptr<T> GetCache(const std::string& id) const {
    std::shared_ptr<T> out;
    TryGetCache(id, out);
    return out;
  }

 protected:
  using Accepts = std::function<bool(const Engine::Object&)>;
  virtual void CacheAssetAsyncImpl(const std::string& id, std::type_index type,
                                   std::function<void(const std::shared_ptr<Engine::Object>&)> setter,
                                   bool permanent) = 0;
  // The entry under id when it exists, is not empty and passes the type test; null (logged) else.
  virtual const Engine::Object* Find(const std::string& id, std::type_index type, const std::string& typeName,
                                     const Accepts& accepts) const = 0;
  virtual std::shared_ptr<Engine::Object> Entry(const std::string& id) const = 0;
};

// Shared storage of both caches.
class AssetCacheBase : public IAssetCache {
 public:
  void CacheAsset(const std::string& id, std::shared_ptr<Engine::Object> asset, bool permanent) override;
  bool HasCache(const std::string& id) const override { return cache_.contains(id); }
  void Clear() override;
  size_t TemporaryCount() const { return tempCacheIds_.size(); }

 protected:
  AssetCacheBase(size_t tempCapacity, std::string duplicateText) : duplicateText_(std::move(duplicateText)) {
    tempCacheIds_.reserve(tempCapacity);
  }
  std::shared_ptr<Engine::Object> Entry(const std::string& id) const override;
  void LogDuplicate(const std::string& id) const;

  std::unordered_map<std::string, std::shared_ptr<Engine::Object>> cache_;
  std::vector<std::string> tempCacheIds_;

 private:
  std::string duplicateText_;
};

// Also loads by address from the addressable asset system. The handles of its own loads are
// kept, not released: the cache owns what it loaded for as long as it lives.
class ResourceAssetCache final : public AssetCacheBase {
 public:
  ResourceAssetCache() : AssetCacheBase(100, "Duplicate caching id ") {}

 protected:
  void CacheAssetAsyncImpl(const std::string& id, std::type_index type,
                           std::function<void(const std::shared_ptr<Engine::Object>&)> setter, bool permanent) override;
  const Engine::Object* Find(const std::string& id, std::type_index type, const std::string& typeName,
                             const Accepts& accepts) const override;

 private:
  // The completions of this cache's loads hold it by address; the token tells them whether it
  // still lives. Each cache has its own: a copy starts a fresh one and assignment keeps the
  // target's, so a load never reaches a cache other than the one that started it.
  class LifeToken {
   public:
    LifeToken() = default;
    LifeToken(const LifeToken&) {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<bool> Watch() const { return alive_; }

   private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  };

  std::vector<Engine::AsyncOperationHandle> handles_;
  LifeToken alive_;
};

// The variant for one sprite atlas: caches only what it is handed, and reads with an exact type.
class SpriteAtlasCache final : public AssetCacheBase {
 public:
  explicit SpriteAtlasCache(std::shared_ptr<Engine::Asset> atlas)
      : AssetCacheBase(30, "Dupplicate caching id "), atlas_(std::move(atlas)) {}
  const std::shared_ptr<Engine::Asset>& Atlas() const { return atlas_; }

 protected:
  void CacheAssetAsyncImpl(const std::string&, std::type_index,
                           std::function<void(const std::shared_ptr<Engine::Object>&)>, bool) override {}
  const Engine::Object* Find(const std::string& id, std::type_index type, const std::string& typeName,
                             const Accepts& accepts) const override;

 private:
  std::shared_ptr<Engine::Asset> atlas_;
};

}  // namespace Kel::Assets
