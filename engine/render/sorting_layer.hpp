#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The project's sorting layers, in drawing order (a layer's value is its position in the list).
// "Default" (id 0) and "Overlay" exist from the start; more can be added per engine.
class SortingLayer {
 public:
  struct Entry {
    int id;
    std::string name;
  };

  // Appends a layer drawn after every existing one; returns its id (the existing id when the name
  // is taken; -1 for an empty name).
  static int Add(std::string_view name);

  // Id of the named layer; 0 (Default) for an unknown name.
  static int NameToID(std::string_view name);
  // Name of the layer; empty for an unknown id.
  static std::string IDToName(int id);
  static bool IsValid(int id);
  // Drawing position of a layer; 0 for an unknown one.
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(std::string_view name);
  static std::vector<Entry> Layers();
};

}  // namespace Engine
