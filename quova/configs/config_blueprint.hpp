#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Quova::Configs {

// Reading a key that is not declared under the type asked for: a programming error of the caller.
class KeyNotFoundException : public std::out_of_range {
 public:
  explicit KeyNotFoundException(const std::string& message) : std::out_of_range(message) {}
};

// One declared value, boxed for the service's default table.
using ConfigBoxedValue = std::variant<std::int32_t, float, std::string, bool>;
// Key to value in declaration order: ints, then floats, then strings, then bools.
using ConfigExportTable = std::vector<std::pair<std::string, ConfigBoxedValue>>;

// The keys the game reads, each under one type with its default (or last known) value.
class IConfigBlueprint {
 public:
  virtual ~IConfigBlueprint() = default;

  // Live views of the declared keys, in declaration order.
  virtual const std::vector<std::string>& IntKeys() const = 0;
  virtual const std::vector<std::string>& FloatKeys() const = 0;
  virtual const std::vector<std::string>& StringKeys() const = 0;
  virtual const std::vector<std::string>& BoolKeys() const = 0;

  // Declare or overwrite; return the blueprint for chaining.
  virtual IConfigBlueprint& SetInt(std::string_view id, std::int32_t value) = 0;
  virtual IConfigBlueprint& SetFloat(std::string_view id, float value) = 0;
  virtual IConfigBlueprint& SetString(std::string_view id, std::string_view value) = 0;
  virtual IConfigBlueprint& SetBool(std::string_view id, bool value) = 0;

  // KeyNotFoundException when the key is not declared under that type.
  virtual std::int32_t GetInt(std::string_view key) const = 0;
  virtual float GetFloat(std::string_view key) const = 0;
  virtual const std::string& GetString(std::string_view key) const = 0;
  virtual bool GetBool(std::string_view key) const = 0;

  // Every entry, ints first, then floats, strings, bools. A key declared under two types is a
  // declaration error and throws std::invalid_argument.
  virtual ConfigExportTable Export() const = 0;
};

namespace Detail {

// An insertion-ordered table of one value type; keys compare exactly (case-sensitive).
template <class T>
class KeyedValues {
 public:
  KeyedValues() { index_.reserve(1); }

  void Set(std::string_view key, T value) {
    auto found = index_.find(std::string(key));
    if (found != index_.end()) {
      values_[found->second].value = std::move(value);
      return;
    }
    index_.emplace(std::string(key), keys_.size());
    keys_.emplace_back(key);
    values_.push_back(Slot{std::move(value)});
  }
  const T& Get(std::string_view key, const char* typeName) const {
    auto found = index_.find(std::string(key));
    if (found == index_.end())
      throw KeyNotFoundException(std::string("ConfigBlueprint: no ") + typeName + " key '" + std::string(key) + "'");
    return values_[found->second].value;
  }
  const std::vector<std::string>& Keys() const { return keys_; }
  const T& ValueAt(std::size_t i) const { return values_[i].value; }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::string> keys_;
  // Wrapped so that a bool table is not a packed vector<bool> and can hand out references.
  struct Slot {
    T value;
  };
  std::vector<Slot> values_;
};

}  // namespace Detail

class ConfigBlueprint final : public IConfigBlueprint {
 public:
  const std::vector<std::string>& IntKeys() const override { return intConfigs_.Keys(); }
  const std::vector<std::string>& FloatKeys() const override { return floatConfigs_.Keys(); }
  const std::vector<std::string>& StringKeys() const override { return stringConfigs_.Keys(); }
  const std::vector<std::string>& BoolKeys() const override { return boolConfigs_.Keys(); }

  ConfigBlueprint& SetInt(std::string_view id, std::int32_t value) override;
  ConfigBlueprint& SetFloat(std::string_view id, float value) override;
  ConfigBlueprint& SetString(std::string_view id, std::string_view value) override;
  ConfigBlueprint& SetBool(std::string_view id, bool value) override;

  std::int32_t GetInt(std::string_view key) const override;
  float GetFloat(std::string_view key) const override;
  const std::string& GetString(std::string_view key) const override;
  bool GetBool(std::string_view key) const override;

  ConfigExportTable Export() const override;

 private:
  Detail::KeyedValues<std::int32_t> intConfigs_;
  Detail::KeyedValues<float> floatConfigs_;
  Detail::KeyedValues<std::string> stringConfigs_;
  Detail::KeyedValues<bool> boolConfigs_;
};

}  // namespace Quova::Configs
