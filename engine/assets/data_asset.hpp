#pragma once
#include "engine/assets/asset.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

// Base of JSON-backed data assets that game code extends. A derived type registers with the
// TypeRegistry like a component, so its fields load by name. File form:
//   {"type": "Game.LevelConfig", "fields": {"moves": 20, "title": "Forest"}}
// "type" may be left out when the caller asks for the exact registered type.
class DataAsset : public Asset {
 public:
  // Reads a data asset from parsed JSON; null (with `error` set) on any fault.
  static std::shared_ptr<DataAsset> FromJson(const Json& json, std::type_index wanted, const std::string& file,
                                             std::string& error);

 protected:
  // Runs once the fields were read.
  virtual void OnAfterLoad() {}
};

}  // namespace Engine
