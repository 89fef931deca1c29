#pragma once
#include <string>
#include <utility>

namespace Games {

// One playable level of a catalogue: its place in the playing order joined with its content row.
// Read-only once made.
class LevelRuntime {
 public:
  LevelRuntime(std::string id, std::string prefabAddress, int order, std::string iconName, std::string hintAddress,
               std::string bgMusic, float countDownTime, int step, int live)
      : id_(std::move(id)),
        order_(order),
        prefabAddress_(std::move(prefabAddress)),
        iconName_(std::move(iconName)),
        hintAddress_(std::move(hintAddress)),
        bgMusic_(std::move(bgMusic)),
        countDownTime_(countDownTime),
        step_(step),
        live_(live) {}

  // Empty when the template has no content row; an empty id names no level.
  const std::string& Id() const { return id_; }
  int Order() const { return order_; }  // 1-based position in its catalogue
  const std::string& PrefabAddress() const { return prefabAddress_; }
  const std::string& IconName() const { return iconName_; }
  const std::string& HintAddress() const { return hintAddress_; }
  const std::string& BgMusic() const { return bgMusic_; }
  float CountDownTime() const { return countDownTime_; }  // 0: no timer
  int Step() const { return step_; }                      // 0: no progress bar
  int Live() const { return live_; }                      // non-zero: the hearts show

 private:
  std::string id_;
  int order_;
  std::string prefabAddress_;
  std::string iconName_;
  std::string hintAddress_;
  std::string bgMusic_;
  float countDownTime_;
  int step_;
  int live_;
};

}  // namespace Games
