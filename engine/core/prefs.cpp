/*
 * Keeps typed preferences in one process-wide map guarded by a mutex and stores them as JSON. Each
 * read, change or delete locks, calls EnsureLoaded to read the file on first use, then works on
 * the map in memory. Only Save writes to disk, through Encode, whose tagged entries Decode turns
 * back into the same types. The first load also registers a listener that saves on pause and quit.
 * Reset returns the store to its unloaded state, so the next use reads the file again.
 */
#include "engine/core/prefs.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"

namespace Engine {
namespace {

using Value = std::variant<int, float, std::string>;
constexpr const char* kFileName = "prefs.json";
constexpr int kFileVersion = 1;

// The mutex guards both other members; code that touches them holds it for the whole operation.
struct PrefsState {
  std::mutex mutex;
  // True once a load was attempted, even a failed one, so a bad file is read and logged once
  // rather than on every call.
  bool loaded = false;
  // std::less<> lets find take a string_view without building a std::string for each look-up.
  std::map<std::string, Value, std::less<>> values;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// Worked out on every call, so a data folder changed before a Reset is picked up by the next load.
std::filesystem::path FilePath() { return Paths::DataFolder() / kFileName; }

// File layout: {"version": 1, "values": {"key": {"int": 3}, "other": {"string": "x"}}}.
// One tagged object per key keeps the types apart, as the store does. JSON has no NaN or
// infinity, so those floats are written as the texts "NaN", "Infinity" and "-Infinity"; a string
// that is not valid UTF-8 is written as {"bytes": "<hex>"}, so every value reads back as it was.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Number of continuation bytes the lead byte announces; cp starts with the lead byte's payload
    // bits.
    size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // A continuation byte in lead position, or 0xF8 and above, cannot start a character.
      return false;
    }
    // The text ends inside the sequence: for the two bytes E2 82, i is 0 and extra is 2, and 0 + 2
    // >= 2 refuses it before text[i + k] reads past the end.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point that needs each length, indexed by extra. A lower value is an overlong
    // form: C0 80 decodes to 0, below 0x80, and is refused. Surrogates and values above 0x10FFFF
    // are refused too.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // Through unsigned char, because a plain char may be negative and would then index outside
    // kDigits.
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

// Inverse of ToHex: "a9" gives 10 * 16 + 9 = 169. It takes only the lower-case digits ToHex
// writes; an odd length or any other character refuses the whole text.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// Accepts any JSON number, so a whole 3 reads as 3.0f, and the three texts EncodeFloat writes for
// values JSON cannot hold.
std::optional<float> ReadFloat(const nlohmann::json& value) {
  if (value.is_number()) {
    const double d = value.get<double>();
    // Out of float range is not a float this store wrote; refusing it keeps the cast defined.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
  }
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<float>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// A bad entry is skipped with a log line; the others are kept.
std::optional<std::map<std::string, Value, std::less<>>> Decode(const std::string& text, const std::string& file,
                                                              std::string& why) {
  // With exceptions turned off, a syntax error comes back as a discarded value instead of being
  // thrown.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    why = "not valid JSON";
    return std::nullopt;
  }
  // The order matters: operator[] on a const object requires the key to exist, so contains has to
  // pass first.
  if (!json.is_object() || !json.contains("values") || !json["values"].is_object()) {
    why = "no \"values\" object";
    return std::nullopt;
  }
  std::map<std::string, Value, std::less<>> values;
  for (const auto& [key, entry] : json["values"].items()) {
    bool ok = false;
    // Exactly one member, since its name is the type tag; two tags would leave the type ambiguous.
    if (entry.is_object() && entry.size() == 1) {
      const std::string& type = entry.begin().key();
      const auto& value = entry.begin().value();
      // The range is checked on the 64-bit value before it is narrowed to int. A number with a
      // fraction part, such as 3.0, is not an integer here and the entry is skipped.
      if (type == "int" && value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
          value.get<std::int64_t>() <= INT32_MAX) {
        values[key] = value.get<int>();
        ok = true;
      } else if (type == "float") {
        if (auto f = ReadFloat(value)) {
          values[key] = *f;
          ok = true;
        }
      } else if (type == "string" && value.is_string()) {
        values[key] = value.get<std::string>();
        ok = true;
      } else if (type == "bytes" && value.is_string()) {
        if (auto bytes = FromHex(value.get_ref<const std::string&>())) {
          values[key] = std::move(*bytes);
          ok = true;
        }
      }
    }
    if (!ok) Log::Error("Prefs: " + file + ": entry \"" + key + "\" is not a typed value; skipped");
  }
  return values;
}

// The library would write NaN and infinity as null, which ReadFloat refuses, so the value would be
// lost on the next load.
nlohmann::json EncodeFloat(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  return f;
}

std::string Encode(const std::map<std::string, Value, std::less<>>& values) {
  nlohmann::json entries = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    // The tag follows the variant's held type. The last two branches share the string case: dump
    // throws on invalid UTF-8, so such text goes out as hex.
    if (const int* i = std::get_if<int>(&value))
      entries[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value))
      entries[key] = {{"float", EncodeFloat(*f)}};
    else if (const auto& text = std::get<std::string>(value); IsValidUtf8(text))
      entries[key] = {{"string", text}};
    else
      entries[key] = {{"bytes", ToHex(text)}};
  }
  return nlohmann::json{{"version", kFileVersion}, {"values", entries}}.dump(1);
}

// A phone may kill a paused app without warning: the store is written on pause as well as on
// quit. Once per process; Save does nothing while the store is unused.
void SaveOnPauseAndQuit() {
  // EnsureLoaded comes here again after each Reset; without the flag every reload would add
  // another listener.
  static std::once_flag once;
  std::call_once(once, [] {
    Application::AddEventListener([](ApplicationEvent event, bool value) {
      // Pause arrives with true on pausing and false on resuming; only the former saves.
      if ((event == ApplicationEvent::Pause && value) || event == ApplicationEvent::Quit) Prefs::Save();
    });
  });
}

// Caller holds the lock.
void EnsureLoaded(PrefsState& s) {
  if (s.loaded) return;
  s.loaded = true;
  // The lock is held here and Save takes the same non-recursive mutex, so the listener must not
  // fire during its registration.
  SaveOnPauseAndQuit();
  s.values.clear();
  const auto path = FilePath();
  if (!FileSystem::Exists(path)) return;
  auto read = FileSystem::ReadAllText(path);
  if (!read.Ok()) {
    Log::Error("Prefs: could not read " + path.string() + ", starting empty: " + read.Message());
    return;
  }
  std::string why;
  auto values = Decode(read.Value(), path.string(), why);
  if (!values) {
    Log::Error("Prefs: " + path.string() + " is corrupt (" + why + "), starting empty");
    return;
  }
  // Reached only when the whole file was decoded; every earlier return leaves the map empty.
  s.values = std::move(*values);
}

template <class T>
T Get(std::string_view key, T defaultValue) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  const auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  // No conversion between types: a stored int 3 read as a float gives the default. The value is
  // copied out under the lock, so no reference into the map escapes.
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
}

void Set(std::string_view key, Value value) {
  // Keys are JSON member names in the file, which must be valid UTF-8.
  if (!IsValidUtf8(key)) {
    Log::Error("Prefs: refused a key that is not valid UTF-8 (" + std::to_string(key.size()) + " bytes)");
    return;
  }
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
// The argument's static type picks the variant alternative, and with it the tag in the file.
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Get<std::string>(key, std::string(defaultValue));
}
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// True for a value of any type, so a getter of another type can still return its default.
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
  // Loading first matters although the values are thrown away: it marks the store as used, so Save
  // writes the empty map. Otherwise Save would return early and the old file would fill the store
  // again.
  s.values.clear();
}

// The lock is held through encoding and writing, so the file is one consistent state and other
// threads wait for the disk.
bool Prefs::Save() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.loaded) return true;  // nothing was read or changed since Reset
  const auto folder = Paths::DataFolder();
  if (auto made = FileSystem::CreateDirectories(folder); !made.Ok()) {
    Log::Error("Prefs: could not save: " + made.Message());
    return false;
  }
  std::string text;
  try {
    text = Encode(s.values);
  } catch (const std::exception& e) {
    // Save runs inside the frame (on pause and quit): it reports, it never throws.
    Log::Error(std::string("Prefs: could not save: ") + e.what());
    return false;
  }
  const auto written = FileSystem::WriteAllTextAtomic(FilePath(), text);
  if (!written.Ok()) {
    Log::Error(std::string("Prefs: could not save") + (IsDiskFull(written.Error()) ? " (disk full): " : ": ") +
               written.Message());
    return false;
  }
  return true;
}

// The pause and quit listener stays registered; its Save returns early until the store is used
// again.
void Prefs::Reset() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.values.clear();
}

}  // namespace Engine
