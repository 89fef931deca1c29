#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/assets/async_operation.hpp"

namespace Engine {

// Scripted behaviour of addresses for tests: delay a load by N frames, fail it with a message, and
// count the loads (files actually read) and releases (requests dropped) per address.
class AssetTestTable {
 public:
  void Delay(std::string address, int frames) { delays_[std::move(address)] = frames; }
  void Fail(std::string address, std::string message = "simulated load failure") {
    failures_[std::move(address)] = std::move(message);
  }
  void Clear(const std::string& address) {
    delays_.erase(address);
    failures_.erase(address);
  }
  void ClearAll() { *this = AssetTestTable(); }
  int Loads(const std::string& address) const { return Get(loads_, address); }
  int Releases(const std::string& address) const { return Get(releases_, address); }

  int DelayOf(const std::string& address) const { return Get(delays_, address); }
  const std::string* FailureOf(const std::string& address) const {
    auto it = failures_.find(address);
    return it == failures_.end() ? nullptr : &it->second;
  }
  void CountLoad(const std::string& address) { ++loads_[address]; }
  void CountRelease(const std::string& address) { ++releases_[address]; }

 private:
  static int Get(const std::map<std::string, int, std::less<>>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
  }
  std::map<std::string, int, std::less<>> delays_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::map<std::string, int, std::less<>> loads_;
  std::map<std::string, int, std::less<>> releases_;
};

// Loads content from the content root (Engine::Paths::ContentRoot()).
//  - Resources: Load<T>(path) reads synchronously and caches per type and file until
//    UnloadUnusedAssets finds nothing else holding it.
//  - Addressables: LoadAsync<T>(address) returns a handle shared per (type, address) and counted
//    per call; Release ends one count, and the last one unloads the asset. A failed load drops its
//    request at once, so the next load asks again. Loads finish in the PlatformEvents stage of a
//    later frame, never inside the call (unless the address is already loaded).
// Addresses: "key" from content/addressables.json (an object of address -> path) when listed,
// otherwise a content-relative path, with or without its extension; "Atlas[Sprite]" names a
// sub-asset. Every path from data is confined to the content root.
class Assets {
 public:
  struct LoadRequest {
    std::filesystem::path file;  // absolute, inside the content root
    std::string relativePath;    // as resolved, content-relative
    std::type_index type = typeid(void);
  };
  using Loader = std::function<std::shared_ptr<Asset>(const LoadRequest& request, std::string& error)>;

  // Extension point: how files become assets of `type` (textures and sprites plug in here).
  // Extensions include the dot (".json"); they are tried in order for addresses without one.
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
    RegisterLoader(typeid(T), std::move(extensions), std::move(loader));
  }

  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(typeid(T), path));
  }
  static std::shared_ptr<Object> Load(std::type_index type, std::string_view path);
  // As Load, without logging: the caller reports `error` in its own context.
  static std::shared_ptr<Object> LoadQuiet(std::type_index type, std::string_view path, std::string& error);

  template <class T>
  static AssetHandle<T> LoadAsync(std::string_view address) {
    return AssetHandle<T>(LoadAsync(typeid(T), address));
  }
  static AsyncOperationHandle LoadAsync(std::type_index type, std::string_view address);
  // Ends the reference of one LoadAsync call; the handle (and its copies) no longer count.
  static void Release(AsyncOperationHandle& handle);
  template <class T>
  static void Release(AssetHandle<T>& handle) {
    Release(static_cast<AsyncOperationHandle&>(handle));
  }
  // Drops every addressable request at once, whatever its count.
  static void ReleaseAll();
  // Unloads cached resources that nothing else holds; done at the next frame's asset stage.
  static AsyncOperationHandle UnloadUnusedAssets();

  // The absolute file for a content-relative path, or nullopt with the reason: empty, absolute,
  // a ".." step, or (after resolving symlinks) a location outside the content root.
  static std::optional<std::filesystem::path> ConfinedPath(std::string_view relative, std::string& error);
  // How loaders read a request's file: opened first, then the opened file's real location is
  // checked against the content root (a link swapped after ConfinedPath cannot lead out).
  static bool ReadFile(const LoadRequest& request, std::string& out, std::string& error);
  static bool ReadFile(const LoadRequest& request, std::vector<std::uint8_t>& out, std::string& error);
  // As ReadFile, refusing a file of more than maxBytes before and while it is read.
  static bool ReadFile(const LoadRequest& request, std::vector<std::uint8_t>& out, std::string& error,
                       std::size_t maxBytes);

  static AssetTestTable& TestTable();
  static size_t CachedResourceCount();
  static size_t ActiveRequestCount();
};

}  // namespace Engine
