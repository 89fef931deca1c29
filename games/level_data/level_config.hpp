#pragma once
#include <string>
#include <string_view>
#include <unordered_set>

namespace Games {

// A list of level numbers from a comma-separated configuration text ("5,10,15,20"), tested by
// the level's order written as a plain decimal number, and the largest number of the list.
class LevelConfig {
 public:
  // Replaces the content with the items of `config`. Each item is trimmed of surrounding white
  // space, so "5, 10" lists "10"; an item that is not a 32-bit decimal integer (an empty one
  // included) is logged and left out, and the rest of the list still counts. `MaxLevel` becomes
  // the largest number, 0 when none is larger.
  void ParseConfig(std::string_view config);
  // Whether the text is one of the kept items, compared exactly.
  bool HasLevel(std::string_view levelId) const;
  // Whether no item was kept.
  bool IsEmpty() const { return levels_.empty(); }

  int MaxLevel() const { return maxLevel_; }
  void SetMaxLevel(int maxLevel) { maxLevel_ = maxLevel; }

 private:
  std::unordered_set<std::string> levels_;
  int maxLevel_ = 0;
};

}  // namespace Games
