/*
 * Turns a level record into a headless play: the record gives the path of its finger script and
 * the address of its template, and both end up in PlayScripted. A script or template that cannot
 * be loaded comes back as a result with its failure text set. Nothing on the play path registers
 * services, so RegisterBundledLevelServices or an equal has to run before the first play.
 */
#include "games/level_scripts/bundled_levels.hpp"

#include <algorithm>

#include "engine/assets/assets.hpp"
#include "engine/audio/audio_manager.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "games/config_keys/level_lists.hpp"
#include "kel/sheet/rsd_asset.hpp"

namespace Games::LevelScripts {

std::vector<RemoteLevel::LevelPtr> LoadBundledOrder(std::string& error, std::string_view sheetAddress) {
  auto asset = Engine::Assets::Load<Kel::Sheet::RSDAsset>(sheetAddress);
  if (!asset) {
    error = "the level sheet '" + std::string(sheetAddress) + "' cannot be loaded";
    return {};
  }
  // Init runs only for an asset that holds no data yet, so a sheet that was read before is used as
  // it stands.
  if (!asset->HasData() && !asset->Init({}, nullptr)) {
    error = "the level sheet '" + std::string(sheetAddress) + "' has no readable rows";
    return {};
  }
  const auto sheets = LevelSheets::From(*asset);
  const LevelRepoDatabase content(sheets.LevelRepoDev);
  const RemoteLevel::SheetLevelRepository order(content.GetAll(), sheets.LevelProduct);
  // An order without levels sets the error and still returns the empty list, so a caller can test
  // either one.
  if (order.GetAll().empty()) error = "the level sheet '" + std::string(sheetAddress) + "' lists no level";
  return order.GetAll();
}

std::string FingerScriptPathOf(const LevelRuntime& level) { return "levels/scripts/" + level.Id() + ".json"; }

ScriptedPlayResult PlayBundledLevel(const LevelRuntime& level, int settleFrames) {
  std::string error;
  auto script = FingerScript::Load(FingerScriptPathOf(level), error);
  if (!script) {
    ScriptedPlayResult result;
    result.failure = error;
    return result;
  }
  return PlayBundledLevel(level, *script, settleFrames);
}

void RegisterBundledLevelServices() {
  auto texts = Engine::Assets::Load<Kel::Sheet::RSDAsset>(kLocalizationAddress);
  if (texts && !texts->HasData()) texts->Init({}, nullptr);
  RegisterAutoPlayServices(texts.get(), {});
}

void PutUpLevelSounds() {
  const auto names = Engine::AudioManager::GetSoundGroupNames();
  // One group name stands for the whole library. Finding it ends the call, which keeps repeated
  // plays from putting up a second copy.
  if (std::find(names.begin(), names.end(), "SFX_Tap") != names.end()) return;
  if (auto library = Engine::Template::Load(kSoundLibraryAddress)) Engine::Instantiate(*library);
}

ScriptedPlayResult PlayBundledLevel(const LevelRuntime& level, const FingerScript& script, int settleFrames) {
  PutUpLevelSounds();
  auto prefab = Engine::Template::Load(level.PrefabAddress());
  if (!prefab) {
    ScriptedPlayResult result;
    result.failure = "the template '" + level.PrefabAddress() + "' cannot be loaded (see the log)";
    return result;
  }
  return PlayScripted(*prefab, script, settleFrames);
}

}  // namespace Games::LevelScripts
