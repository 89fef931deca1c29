#pragma once
#include <memory>
#include <string>

#include "engine/assets/assets.hpp"

namespace Engine {

// Reads a ".mat" file (JSON) into a Material; see Material for the format. Null, with the error
// naming the file, for malformed JSON, an unknown shader or a property of the wrong shape.
std::shared_ptr<Asset> LoadMaterial(const Assets::LoadRequest& request, std::string& error);

}  // namespace Engine
