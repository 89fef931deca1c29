#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/async_operation.hpp"
#include "engine/assets/async_operation_task.hpp"
#include "engine/tasks/async.hpp"
#include "engine/templates/template.hpp"
#include "games/remote_level/level_repository.hpp"

namespace Games::LeveLoaders {

// A level template that could not be loaded: an id the catalogue does not know, or an address the
// asset system refused (missing, malformed, outside the content root) or that was released while
// it loaded. The text names the level and the cause.
class LevelLoadException : public Engine::AsyncOperationFailedException {
 public:
  using Engine::AsyncOperationFailedException::AsyncOperationFailedException;
};

// Turns level ids into loaded level templates.
class ILevelLoader {
 public:
  virtual ~ILevelLoader() = default;
  // The level's template; never null: a failure is logged and fails the task with
  // LevelLoadException.
  virtual Engine::Task<std::shared_ptr<Engine::Template>> Load(std::string levelId) = 0;
  virtual void Release(std::string_view levelId) = 0;
  virtual void ReleaseAllExcept(std::string_view levelId) = 0;
  virtual void ReleaseAll() = 0;

 protected:
  ILevelLoader() = default;
  ILevelLoader(const ILevelLoader&) = default;
  ILevelLoader& operator=(const ILevelLoader&) = default;
};

// Loads level templates through the addressable asset system by their catalogue address. One
// handle per address is kept from the first load until a release names it, so a replay or the
// preloaded next level costs no second load, and a load of an address already on its way waits
// for that one. The running load belongs to its address entry: a release while it runs fails the
// waiting loads at once, and the next load starts a fresh one. A failed load keeps nothing, so the next one tries
// again. Main thread only.
class AddressableLevelLoader final : public ILevelLoader {
 public:
  explicit AddressableLevelLoader(std::shared_ptr<const RemoteLevel::ILevelRepository> levelRepository);
  // Releases every template it holds; loads still running then fail.
  ~AddressableLevelLoader() override;
  AddressableLevelLoader(const AddressableLevelLoader&) = delete;
  AddressableLevelLoader& operator=(const AddressableLevelLoader&) = delete;

  Engine::Task<std::shared_ptr<Engine::Template>> Load(std::string levelId) override;
  // An address never loaded, or an unknown id (logged), is left alone.
  void Release(std::string_view levelId) override;
  // An unknown id is logged and releases nothing.
  void ReleaseAllExcept(std::string_view levelId) override;
  void ReleaseAll() override;

  // Addresses held (loaded or loading).
  size_t HeldCount() const { return state_->levelLoaders.size(); }
  bool IsHeld(std::string_view address) const { return state_->levelLoaders.contains(std::string(address)); }

 private:
  // Shared with running loads, so a load that ends after the loader is gone touches nothing freed.
  struct State {
    std::shared_ptr<const RemoteLevel::ILevelRepository> levelRepository;
    std::unordered_map<std::string, Engine::AssetHandle<Engine::Template>> levelLoaders;
  };
  static Engine::Task<std::shared_ptr<Engine::Template>> Run(std::shared_ptr<State> state, std::string levelId);
  RemoteLevel::LevelPtr Find(std::string_view levelId, std::string_view operation) const;
  static void ReleaseEntry(State& state, const std::string& address);

  std::shared_ptr<State> state_;
};

}  // namespace Games::LeveLoaders
