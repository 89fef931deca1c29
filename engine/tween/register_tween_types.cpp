#include "engine/tween/register_tween_types.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/registry/type_builder.hpp"
#include "engine/tween/ease.hpp"

namespace Engine {

void RegisterTweenTypes(TypeRegistry& registry) {
  std::vector<std::pair<std::string, Ease>> values;
  for (int i = 0; i <= static_cast<int>(Ease::Custom); ++i) {
    const auto ease = static_cast<Ease>(i);
    values.emplace_back(std::string(Eases::Name(ease)), ease);
  }
  registry.RegisterEnum<Ease>("Engine.Ease", std::move(values));
}

}  // namespace Engine
