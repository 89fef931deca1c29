/*
 * Keeps one table per value type and flattens the four into a single list on export. A setter
 * overwrites or appends in its own table without looking at the others, and a getter searches only
 * the table of its type. A key declared under two types therefore goes unnoticed until Export,
 * where the set shared by the Append calls finds it.
 */
#include "quova/configs/config_blueprint.hpp"

#include <unordered_set>

namespace Quova::Configs {

ConfigBlueprint& ConfigBlueprint::SetInt(std::string_view id, std::int32_t value) {
  intConfigs_.Set(id, value);
  return *this;
}
ConfigBlueprint& ConfigBlueprint::SetFloat(std::string_view id, float value) {
  floatConfigs_.Set(id, value);
  return *this;
}
ConfigBlueprint& ConfigBlueprint::SetString(std::string_view id, std::string_view value) {
  stringConfigs_.Set(id, std::string(value));
  return *this;
}
ConfigBlueprint& ConfigBlueprint::SetBool(std::string_view id, bool value) {
  boolConfigs_.Set(id, value);
  return *this;
}

std::int32_t ConfigBlueprint::GetInt(std::string_view key) const { return intConfigs_.Get(key, "int"); }
float ConfigBlueprint::GetFloat(std::string_view key) const { return floatConfigs_.Get(key, "float"); }
const std::string& ConfigBlueprint::GetString(std::string_view key) const { return stringConfigs_.Get(key, "string"); }
bool ConfigBlueprint::GetBool(std::string_view key) const { return boolConfigs_.Get(key, "bool"); }

namespace {

// With "speed" set as int 3 and float 1.5, the int pass records the name, then the float pass
// fails to insert it and throws, so no partial table is returned.
template <class T>
void Append(ConfigExportTable& table, std::unordered_set<std::string>& seen, const Detail::KeyedValues<T>& values) {
  const auto& keys = values.Keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The service keeps one value per key, so a key under two types has no meaning there.
    if (!seen.insert(keys[i]).second)
      throw std::invalid_argument("ConfigBlueprint: key '" + keys[i] + "' is declared under two types");
    // T is itself one of the variant's alternatives, so a bool stays a bool and is not boxed as an
    // int.
    table.emplace_back(keys[i], ConfigBoxedValue(values.ValueAt(i)));
  }
}

}  // namespace

ConfigExportTable ConfigBlueprint::Export() const {
  ConfigExportTable table;
  table.reserve(intConfigs_.Keys().size() + floatConfigs_.Keys().size() + stringConfigs_.Keys().size() +
                boolConfigs_.Keys().size());
  std::unordered_set<std::string> seen;
  Append(table, seen, intConfigs_);
  Append(table, seen, floatConfigs_);
  Append(table, seen, stringConfigs_);
  Append(table, seen, boolConfigs_);
  return table;
}

}  // namespace Quova::Configs
