#pragma once
#include <string>
#include <string_view>

namespace Engine {

// Stored preferences: small typed values by key, kept in "prefs.json" in the data folder.
// Loaded on first use (after Reset), written only by Save, atomically, so a crash never leaves a
// torn file. Each key holds one type: reading it as another type gives the default, and setting
// it with another type replaces it. A corrupt file logs one error and the store starts empty;
// the file is left alone until the next Save. Thread-safe.
class Prefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store when it was used since Reset (a store never used has nothing to say); false (with an error line)
  // on failure, in which case the values stay in memory for a later Save.
  static bool Save();
  // Forgets the in-memory store without saving; the next use loads from the current data folder.
  static void Reset();
};

}  // namespace Engine
