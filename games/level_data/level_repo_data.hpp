#pragma once
#include <string>

namespace Games {

// One row of the level-content table: what a level template shows and plays with. A new one has
// no texts and zeros.
struct LevelRepoData {
  std::string Id;
  std::string PrefabAddress;
  std::string IconName;
  std::string HintAddress;
  std::string BgMusic;
  float CountDownTime = 0.0f;
  int Step = 0;
  int Live = 0;
};

// One row of a remote order list.
struct RemoteLevelData {
  std::string Id;
  std::string PrefabAddress;
};

}  // namespace Games
