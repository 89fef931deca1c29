#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/async_operation.hpp"
#include "engine/core/object.hpp"
#include "engine/routines/routine.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::SceneManagement {

// Assets a scene wants ready before it is shown: queued while its controller prepares, loaded
// one after another behind the loading screen, then read by type and id until the next Clear.
class AssetPreloader : public std::enable_shared_from_this<AssetPreloader> {
 public:
  struct LoadingRequest {
    std::string Id;
    std::string Path;
    std::type_index AssetType = typeid(void);
    std::string ToString() const;
  };

  template <class T>
  requires std::is_base_of_v<Engine::Object, T>
  void Request(const std::string& id, const std::string& path) { RequestType(typeid(T), id, path); }
  template <class T>
  requires std::is_base_of_v<Engine::Object, T>
  void AddAsset(const std::string& id, std::shared_ptr<T> asset) {
    AddAssetType(typeid(T), id, std::static_pointer_cast<Engine::Object>(std::move(asset)));
  }
  template <class T>
  std::shared_ptr<T> GetAsset(const std::string& id) const {
    return std::dynamic_pointer_cast<T>(GetAssetType(typeid(T), Util::FullTypeName<T>(), id));
  }
  // Only stored assets count; a queued request does not.
  template <class T>
  bool HasRequest(const std::string& id) const {
    return HasRequestType(typeid(T), id);
  }

  // Loads the pending requests one after another, a frame at a time. The routine holds the
  // preloader, so it may outlive the context that started it.
  Engine::Routine LoadingProcessSynchronous();
  // One step: runs LoadingProcessSynchronous on the global scheduler and waits for it to end.
  Engine::Routine StartLoadingProcessParallel();
  // Releases every stored asset and forgets every request; Progress and IsDone keep their values.
  void Clear();

  bool HasAnyRequest() const { return !requests_.empty(); }
  float Progress() const { return progress_; }
  bool IsDone() const { return isDone_; }
  // True while a loading routine is alive. A routine killed half-way leaves IsDone false and
  // this false, so a waiter can tell a stopped batch from one still loading.
  bool IsLoading() const { return isLoading_; }
  const std::vector<LoadingRequest>& Requests() const { return requests_; }

 private:
  using IdMap = std::unordered_map<std::string, std::shared_ptr<Engine::Object>>;
  static Engine::Routine Run(std::shared_ptr<AssetPreloader> self);
  static Engine::Routine RunParallel(std::shared_ptr<AssetPreloader> self);

  void RequestType(std::type_index type, const std::string& id, const std::string& path);
  void AddAssetType(std::type_index type, const std::string& id, std::shared_ptr<Engine::Object> asset);
  std::shared_ptr<Engine::Object> GetAssetType(std::type_index type, const std::string& typeName,
                                               const std::string& id) const;
  bool HasRequestType(std::type_index type, const std::string& id) const;

  std::unordered_map<std::type_index, IdMap> resourceLookup_;
  std::vector<LoadingRequest> requests_;
  std::unordered_set<std::string> requestLookup_;
  // Handles of loaded assets, released by Clear.
  std::vector<Engine::AsyncOperationHandle> loadedHandles_;
  // Counts Clear calls, so a batch that outlived a Clear leaves the new requests alone.
  std::uint64_t clearCount_ = 0;
  float progress_ = 0.0f;
  bool isDone_ = false;
  bool isLoading_ = false;
};

}  // namespace Kel::SceneManagement
