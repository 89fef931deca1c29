#pragma once
#include <memory>
#include <string_view>

#include "games/save_load/game_save_context.hpp"
#include "games/save_load/save_root.hpp"
#include "kel/save_load/base_game_loader.hpp"
#include "kel/save_load/base_game_saver.hpp"
#include "kel/save_load/convertible_save_manager.hpp"

namespace Games::SaveLoad {

// Copies the live record and the hint balance into a fresh record.
class PlayerSaver final : public Kel::SaveLoad::ISaveStrategy<SaveRoot, GameSaveContext> {
 public:
  void Save(int version, SaveRoot& saveRoot, GameSaveContext& context) override;
};

// Pours a record back into the live record, the hint balance, the bus volumes and the vibration
// switch. On a first load the player starts at the catalogue's first level, and the first
// session starts now.
class PlayerLoader final : public Kel::SaveLoad::ILoadStrategy<SaveRoot, GameSaveContext> {
 public:
  void Load(int version, SaveRoot& saveRoot, GameSaveContext& context, bool firstLoad) override;
};

// Version 0 writer: no cipher, the storage's own settings.
class GameSaver final : public Kel::SaveLoad::BaseGameSaver<SaveRoot, GameSaveContext> {
 public:
  explicit GameSaver(GameSaveContext& context);
  int SaveFileVersion() const override { return 0; }
  Engine::SaveSettings SaveGameSettings() const override { return {}; }
};

// Version 0 reader.
class GameLoader final : public Kel::SaveLoad::BaseGameLoader<SaveRoot, GameSaveContext> {
 public:
  explicit GameLoader(GameSaveContext& context);
  int SaveFileVersion() const override { return 0; }
  // Raw text is never parsed: always false with no record.
  bool LoadFromRaw(std::string_view rawData, std::shared_ptr<Kel::SaveLoad::ISaveRoot>& outSaveRoot,
                   bool useLoadStrategy) override;
};

// The game context's save step: a save manager with the version-0 pair over `context`, loaded at
// once. When the stored save cannot be loaded the live state is set from a fresh record so the
// game plays on; the manager keeps refusing to write over that save until a copy of it is kept
// aside, after which the game saves as usual. `context` must outlive the manager.
struct GameSaveSetup {
  static std::shared_ptr<Kel::SaveLoad::ConvertibleSaveManager> InitSave(GameSaveContext& context,
                                                                         Engine::Ref<Engine::Component> owner = {});
};

}  // namespace Games::SaveLoad
