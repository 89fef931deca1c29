#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "games/level_scripts/scripted_play.hpp"
#include "games/remote_level/level_repository.hpp"

namespace Games::LevelScripts {

// The sheet asset the game ships its level catalogue in.
inline constexpr std::string_view kGameSheetAddress = "data/game_sheet";

// The template whose sound library names the levels' sound effects ("SFX_Tap", ...).
inline constexpr std::string_view kSoundLibraryAddress = "sounds/sound_library";

// The localization sheet of the shipped texts (the level titles under "level_<id>").
inline constexpr std::string_view kLocalizationAddress = "data/localization";

// RegisterAutoPlayServices over the shipped localization sheet (none when it cannot be read).
void RegisterBundledLevelServices();

// Adds the levels' sounds to the audio manager, unless they are there already (a scene that has
// its own library keeps it).
void PutUpLevelSounds();

// The shipped playing order ("LevelProduct" joined with "LevelRepoDev" by template address), read
// the way the game core reads it. Empty, with `error` set, when the asset cannot be read.
std::vector<RemoteLevel::LevelPtr> LoadBundledOrder(std::string& error,
                                                    std::string_view sheetAddress = kGameSheetAddress);

// Where a level's winning finger script lives: "levels/scripts/<id>.json".
std::string FingerScriptPathOf(const LevelRuntime& level);

// Loads the level's template and finger script and plays it headless (PlayScripted). A missing
// template or script is a failure naming it, not a throw.
ScriptedPlayResult PlayBundledLevel(const LevelRuntime& level, int settleFrames = 600);
ScriptedPlayResult PlayBundledLevel(const LevelRuntime& level, const FingerScript& script, int settleFrames = 600);

}  // namespace Games::LevelScripts
