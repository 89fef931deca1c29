#pragma once
#include "quova/configs/config_blueprint.hpp"

namespace Quova::Configs {

// Keeps the last known value of every declared key between runs.
class IConfigCache {
 public:
  virtual ~IConfigCache() = default;
  // Stores every key of the blueprint with its current value.
  virtual void Cache(const IConfigBlueprint& blueprint) = 0;
  // Replaces the blueprint's values by the stored ones where a value is stored.
  virtual void Load(IConfigBlueprint& blueprint) = 0;
};

// One stored preference per declared key, named exactly like the key; bools are stored as the
// int 1 or 0 and read back as true only for exactly 1. Writes are left to the engine's own save
// of the preferences (on pause and quit) rather than forcing a file write per fetch.
class PlayPrefCache final : public IConfigCache {
 public:
  void Cache(const IConfigBlueprint& blueprint) override;
  void Load(IConfigBlueprint& blueprint) override;
};

}  // namespace Quova::Configs
