/*
 * Queues asset requests by type and id, loads them one at a time in a routine, and keeps the
 * results for lookup until they are cleared. A request waits in requests_ until a batch in Run
 * loads it; the asset then goes to resourceLookup_ and its handle to loadedHandles_, which Clear
 * releases. Assets added directly skip the queue and have no handle. Ids in requestLookup_ are
 * shared by all types and stay there after a load, even a failed one, so an id can be requested
 * again only after Clear.
 */
#include "kel/scene_management/asset_preloader.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/routines/routine_scheduler.hpp"

namespace Kel::SceneManagement {

std::string AssetPreloader::LoadingRequest::ToString() const {
  std::string text = "<b>--- Asset preloading request ---</b>\n";
  text += "<b>Asset Id:</b> " + Id + "\n";
  text += "<b>Asset Type:</b> " + Util::ShortTypeName(AssetType.name()) + "\n";
  text += "<b>Asset Path:</b> " + Path + "\n";
  return text;
}

void AssetPreloader::RequestType(std::type_index type, const std::string& id, const std::string& path) {
  if (requestLookup_.count(id)) {
    Engine::Log::Warning("Duplicate resource request id " + Engine::Log::Escape(id) + " with path " +
                         Engine::Log::Escape(path));
    return;
  }
  // Makes an empty map for the type at once, so a lookup before the load finishes reports a
  // missing id rather than a missing type.
  resourceLookup_.try_emplace(type);
  requestLookup_.insert(id);
  requests_.push_back(LoadingRequest{id, path, type});
}

// The first asset stored under a type and id stays; a second add is ignored. Recording the id also
// turns a later request for it into a logged duplicate.
void AssetPreloader::AddAssetType(std::type_index type, const std::string& id, std::shared_ptr<Engine::Object> asset) {
  resourceLookup_[type].try_emplace(id, std::move(asset));
  requestLookup_.insert(id);
}

// Matches the exact type used when storing: an asset added as a derived class is not found through
// its base class.
std::shared_ptr<Engine::Object> AssetPreloader::GetAssetType(std::type_index type, const std::string& typeName,
                                                             const std::string& id) const {
  auto map = resourceLookup_.find(type);
  if (map == resourceLookup_.end()) {
    Engine::Log::Error("There is no preloaded asset of type " + typeName);
    return nullptr;
  }
  auto it = map->second.find(id);
  if (it == map->second.end()) {
    Engine::Log::Error("There is no preloaded asset with id " + id);
    return nullptr;
  }
  return it->second;
}

bool AssetPreloader::HasRequestType(std::type_index type, const std::string& id) const {
  if (id.empty()) return false;
  auto map = resourceLookup_.find(type);
  return map != resourceLookup_.end() && map->second.count(id) != 0;
}

// A shared_ptr must already own the preloader, or shared_from_this throws std::bad_weak_ptr.
Engine::Routine AssetPreloader::LoadingProcessSynchronous() { return Run(shared_from_this()); }

Engine::Routine AssetPreloader::StartLoadingProcessParallel() { return RunParallel(shared_from_this()); }

Engine::Routine AssetPreloader::RunParallel(std::shared_ptr<AssetPreloader> self) {
  co_yield Engine::RoutineScheduler::Run(self->LoadingProcessSynchronous());
}

Engine::Routine AssetPreloader::Run(std::shared_ptr<AssetPreloader> self) {
  // Ends the batch's "loading" state however the routine ends (finished, killed or failed), and
  // gives back a load that was still in flight.
  struct Guard {
    AssetPreloader& owner;
    Engine::AsyncOperationHandle inFlight;
    ~Guard() {
      owner.isLoading_ = false;
      if (inFlight) Engine::Assets::Release(inFlight);
    }
  } guard{*self, {}};

  self->isLoading_ = true;
  self->isDone_ = false;
  self->progress_ = 0.0f;
  int loaded = 0;
  // A copy: requests queued while the batch runs wait for the next batch.
  const std::vector<LoadingRequest> batch = self->requests_;
  const std::uint64_t clearsAtStart = self->clearCount_;
  for (const auto& request : batch) {
    guard.inFlight = Engine::Assets::LoadAsync(request.AssetType, request.Path);
    while (!guard.inFlight.IsDone()) co_yield nullptr;
    auto asset =
        guard.inFlight.Status() == Engine::AsyncStatus::Succeeded ? guard.inFlight.Result<Engine::Object>() : nullptr;
    if (asset) {
      // An id added meanwhile under the same type keeps the added asset; the load is given back.
      auto [slot, inserted] = self->resourceLookup_[request.AssetType].try_emplace(request.Id, asset);
      if (inserted)
        self->loadedHandles_.push_back(std::move(guard.inFlight));
      else
        Engine::Assets::Release(guard.inFlight);
    } else {
      // The text form's own line breaks stay; those inside the caller's id and path do not.
      const LoadingRequest shown{Engine::Log::Escape(request.Id), Engine::Log::Escape(request.Path), request.AssetType};
      Engine::Log::Error("Asset preloading failed. Please ensure resource path is correct " + shown.ToString());
      Engine::Assets::Release(guard.inFlight);
    }
    // Empties the handle once it has been stored or released, so the guard does not release it a
    // second time.
    guard.inFlight.Reset();
    ++loaded;
    // Failed loads count too: after two of four requests this is 0.5. An empty batch skips the
    // loop, so progress stays 0 while isDone_ still becomes true.
    self->progress_ = static_cast<float>(loaded) / static_cast<float>(batch.size());
    co_yield nullptr;
  }
  // Only this batch's requests leave the list; a Clear meanwhile has already dropped them.
  if (self->clearCount_ == clearsAtStart) {
    auto& pending = self->requests_;
    // With a batch of 3 and one request queued meanwhile, the first 3 of 4 entries go and the new
    // one stays.
    pending.erase(pending.begin(),
                  pending.begin() + static_cast<std::ptrdiff_t>(std::min(batch.size(), pending.size())));
  }
  self->isDone_ = true;
}

void AssetPreloader::Clear() {
  for (auto& handle : loadedHandles_) Engine::Assets::Release(handle);
  loadedHandles_.clear();
  requests_.clear();
  ++clearCount_;
  requestLookup_.clear();
  resourceLookup_.clear();
}

}  // namespace Kel::SceneManagement
