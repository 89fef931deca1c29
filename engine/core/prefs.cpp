#include "engine/core/prefs.hpp"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"

namespace Engine {
namespace {

using Value = std::variant<int, float, std::string>;
constexpr const char* kFileName = "prefs.json";
constexpr int kFileVersion = 1;

struct PrefsState {
  std::mutex mutex;
  bool loaded = false;
  std::map<std::string, Value, std::less<>> values;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

std::filesystem::path FilePath() { return Paths::DataFolder() / kFileName; }

// File layout: {"version": 1, "values": {"key": {"int": 3}, "other": {"string": "x"}}}.
// One tagged object per key keeps the types apart, as the store does.
std::optional<std::map<std::string, Value, std::less<>>> Decode(const std::string& text, std::string& why) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    why = "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object() || !json.contains("values") || !json["values"].is_object()) {
    why = "no \"values\" object";
    return std::nullopt;
  }
  std::map<std::string, Value, std::less<>> values;
  for (const auto& [key, entry] : json["values"].items()) {
    if (!entry.is_object() || entry.size() != 1) {
      why = "entry \"" + key + "\" is not a typed value";
      return std::nullopt;
    }
    const std::string& type = entry.begin().key();
    const auto& value = entry.begin().value();
    if (type == "int" && value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
        value.get<std::int64_t>() <= INT32_MAX) {
      values[key] = value.get<int>();
    } else if (type == "float" && value.is_number()) {
      values[key] = value.get<float>();
    } else if (type == "string" && value.is_string()) {
      values[key] = value.get<std::string>();
    } else {
      why = "entry \"" + key + "\" has a bad value";
      return std::nullopt;
    }
  }
  return values;
}

std::string Encode(const std::map<std::string, Value, std::less<>>& values) {
  nlohmann::json entries = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      entries[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value))
      entries[key] = {{"float", *f}};
    else
      entries[key] = {{"string", std::get<std::string>(value)}};
  }
  return nlohmann::json{{"version", kFileVersion}, {"values", entries}}.dump(1);
}

// Caller holds the lock.
void EnsureLoaded(PrefsState& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  const auto path = FilePath();
  if (!FileSystem::Exists(path)) return;
  auto read = FileSystem::ReadAllText(path);
  if (!read.Ok()) {
    Log::Error("Prefs: could not read " + path.string() + ", starting empty: " + read.Message());
    return;
  }
  std::string why;
  auto values = Decode(read.Value(), why);
  if (!values) {
    Log::Error("Prefs: " + path.string() + " is corrupt (" + why + "), starting empty");
    return;
  }
  s.values = std::move(*values);
}

template <class T>
T Get(std::string_view key, T defaultValue) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  const auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
}

void Set(std::string_view key, Value value) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, std::string(defaultValue));
}
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  if (auto it = s.values.find(key); it != s.values.end()) {
    s.values.erase(it);
  }
}

void Prefs::DeleteAll() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  s.values.clear();
}

bool Prefs::Save() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.loaded) return true;  // nothing was read or changed since Reset
  const auto folder = Paths::DataFolder();
  if (auto made = FileSystem::CreateDirectories(folder); !made.Ok()) {
    Log::Error("Prefs: could not save: " + made.Message());
    return false;
  }
  const auto written = FileSystem::WriteAllTextAtomic(FilePath(), Encode(s.values));
  if (!written.Ok()) {
    Log::Error(std::string("Prefs: could not save") + (IsDiskFull(written.Error()) ? " (disk full): " : ": ") +
               written.Message());
    return false;
  }
  return true;
}

void Prefs::Reset() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.values.clear();
}

}  // namespace Engine
