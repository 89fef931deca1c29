/*
 * Copies a blueprint's values to the engine preferences and back, one key at a time. Load walks
 * only the keys already declared, so declarations must come first, and it passes each current
 * value as the fallback, which leaves keys without a stored value unchanged.
 */
#include "quova/configs/config_cache.hpp"

#include "engine/core/prefs.hpp"

namespace Quova::Configs {

using Engine::Prefs;

void PlayPrefCache::Cache(const IConfigBlueprint& blueprint) {
  for (const auto& key : blueprint.IntKeys()) Prefs::SetInt(key, blueprint.GetInt(key));
  for (const auto& key : blueprint.FloatKeys()) Prefs::SetFloat(key, blueprint.GetFloat(key));
  for (const auto& key : blueprint.StringKeys()) Prefs::SetString(key, blueprint.GetString(key));
  for (const auto& key : blueprint.BoolKeys()) Prefs::SetInt(key, blueprint.GetBool(key) ? 1 : 0);
}

void PlayPrefCache::Load(IConfigBlueprint& blueprint) {
  // Copies of the key lists: setting values walks the same tables.
  const std::vector<std::string> ints = blueprint.IntKeys();
  for (const auto& key : ints) blueprint.SetInt(key, Prefs::GetInt(key, blueprint.GetInt(key)));

  const std::vector<std::string> floats = blueprint.FloatKeys();
  for (const auto& key : floats) blueprint.SetFloat(key, Prefs::GetFloat(key, blueprint.GetFloat(key)));

  const std::vector<std::string> strings = blueprint.StringKeys();
  for (const auto& key : strings) {
    // Copied because GetString returns a reference into the table that SetString then writes.
    const std::string current = blueprint.GetString(key);
    blueprint.SetString(key, Prefs::GetString(key, current));
  }

  const std::vector<std::string> bools = blueprint.BoolKeys();
  // A stored 2 reads as false; with nothing stored, a current true becomes fallback 1 and stays
  // true.
  for (const auto& key : bools) blueprint.SetBool(key, Prefs::GetInt(key, blueprint.GetBool(key) ? 1 : 0) == 1);
}

}  // namespace Quova::Configs
