#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.hpp"

namespace Engine {

// A shader is only its name here: the software renderer and the packages read a material's
// properties themselves. Find knows the engine's built-in shaders, so a name from code or data
// that nothing draws with is caught at once.
class Shader : public Asset {
 public:
  // The built-in shader of that name, one shared object per name; null, with a log line, when
  // there is none.
  static std::shared_ptr<Shader> Find(std::string_view name);
  static const std::vector<std::string>& BuiltInNames();
};

}  // namespace Engine
