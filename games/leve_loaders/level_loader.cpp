/*
 * Resolves level ids to catalogue addresses and keeps asset handles by address in a map shared
 * with the load coroutines. Load reuses or joins a held handle and otherwise starts a new one;
 * entries leave the map through ReleaseEntry. A release can come while a load is suspended, so Run
 * looks at the map again after its wait before it drops an entry.
 */
#include "games/leve_loaders/level_loader.hpp"

#include <utility>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"

namespace Games::LeveLoaders {

namespace {

// Logs and throws the same text, so the failed task matches the log. An unknown id comes with an
// empty address, which leaves out that part: Level 'a7' could not be loaded: the catalogue has no
// level with this id.
[[noreturn]] void Fail(const std::string& levelId, const std::string& address, const std::string& cause) {
  std::string message = "Level '" + Engine::Log::Escape(levelId) + "'";
  if (!address.empty()) message += " (address '" + Engine::Log::Escape(address) + "')";
  message += " could not be loaded: " + cause;
  Engine::Log::Error(message);
  throw LevelLoadException(message);
}

}  // namespace

AddressableLevelLoader::AddressableLevelLoader(std::shared_ptr<const RemoteLevel::ILevelRepository> levelRepository)
    : state_(std::make_shared<State>()) {
  if (!levelRepository) throw std::invalid_argument("AddressableLevelLoader needs a level repository");
  state_->levelRepository = std::move(levelRepository);
  state_->levelLoaders.reserve(2);
}

// Running loads may keep the shared state alive after the loader is gone, so the entries are
// released here and not left to the state's own destruction.
AddressableLevelLoader::~AddressableLevelLoader() { ReleaseAll(); }

Engine::Task<std::shared_ptr<Engine::Template>> AddressableLevelLoader::Load(std::string levelId) {
  return Run(state_, std::move(levelId));
}

// Both parameters are taken by value, so the coroutine owns them while it is suspended.
Engine::Task<std::shared_ptr<Engine::Template>> AddressableLevelLoader::Run(std::shared_ptr<State> state,
                                                                            std::string levelId) {
  RemoteLevel::LevelPtr level = state->levelRepository->GetById(levelId);
  if (!level) Fail(levelId, {}, "the catalogue has no level with this id");
  const std::string address = level->PrefabAddress();

  Engine::AssetHandle<Engine::Template> handle;
  if (auto it = state->levelLoaders.find(address); it != state->levelLoaders.end()) {
    handle = it->second;
    // A held template the asset system has unloaded meanwhile (a release of everything) is no
    // use: load it afresh.
    if (handle.IsDone() && (!handle.Asset() || handle.Asset()->IsUnloaded())) {
      ReleaseEntry(*state, address);
      handle.Reset();
    }
  }
  // True when no entry was found or when the stale handle was reset above; without that reset the
  // unloaded template would be used again.
  if (!handle.IsValid()) {
    handle = Engine::Assets::LoadAsync<Engine::Template>(address);
    // Stored before the first wait, so a second Load of this address finds the entry and joins the
    // running load.
    state->levelLoaders.emplace(address, handle);
  }

  // A held, finished load answers at once, without waiting a frame.
  std::string error;
  if (!handle.IsDone()) {
    try {
      co_await Engine::AwaitOperation(handle);
    } catch (const Engine::AsyncOperationFailedException& e) {
      error = e.what();
    }
  }
  std::shared_ptr<Engine::Template> result =
      handle.Status() == Engine::AsyncStatus::Succeeded ? handle.Asset() : nullptr;
  // Success alone is not enough: the template may have been unloaded by the time the waiting load
  // resumes.
  if (result && !result->IsUnloaded()) co_return result;

  if (error.empty())
    error = handle.Status() == Engine::AsyncStatus::Failed ? handle.Error() : "the template was unloaded";
  // Forget the entry only when it is still this load's: a release and a fresh load may have
  // replaced it meanwhile.
  if (auto it = state->levelLoaders.find(address); it != state->levelLoaders.end() && it->second == handle)
    ReleaseEntry(*state, address);
  Fail(levelId, address, error);
}

RemoteLevel::LevelPtr AddressableLevelLoader::Find(std::string_view levelId, std::string_view operation) const {
  RemoteLevel::LevelPtr level = state_->levelRepository->GetById(levelId);
  if (!level)
    Engine::Log::Error(std::string(operation) + ": the catalogue has no level with the id '" +
                       Engine::Log::Escape(levelId) + "'.");
  return level;
}

// Does nothing for an address that is not held. The handle is moved to a local first, because
// erasing the entry destroys the one in the map.
void AddressableLevelLoader::ReleaseEntry(State& state, const std::string& address) {
  auto it = state.levelLoaders.find(address);
  if (it == state.levelLoaders.end()) return;
  Engine::AssetHandle<Engine::Template> handle = std::move(it->second);
  state.levelLoaders.erase(it);
  // Erased first: releasing a running load fails it at once, and its waiters may load again.
  Engine::Assets::Release(handle);
}

// Entries belong to addresses, not ids: if two ids share an address, releasing one drops the
// template for both.
void AddressableLevelLoader::Release(std::string_view levelId) {
  if (auto level = Find(levelId, "Release")) ReleaseEntry(*state_, level->PrefabAddress());
}

void AddressableLevelLoader::ReleaseAllExcept(std::string_view levelId) {
  auto level = Find(levelId, "ReleaseAllExcept");
  if (!level) return;
  // The addresses are copied out first, since ReleaseEntry erases from the map and resumed waiters
  // may add to it, which would upset a running iteration.
  std::vector<std::string> addresses;
  addresses.reserve(state_->levelLoaders.size());
  for (const auto& [address, handle] : state_->levelLoaders)
    if (address != level->PrefabAddress()) addresses.push_back(address);
  for (const auto& address : addresses) ReleaseEntry(*state_, address);
}

// Works from a snapshot as ReleaseAllExcept does, so it covers the addresses held at the moment of
// the call.
void AddressableLevelLoader::ReleaseAll() {
  std::vector<std::string> addresses;
  addresses.reserve(state_->levelLoaders.size());
  for (const auto& [address, handle] : state_->levelLoaders) addresses.push_back(address);
  for (const auto& address : addresses) ReleaseEntry(*state_, address);
}

}  // namespace Games::LeveLoaders
