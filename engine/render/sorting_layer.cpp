/*
 * Keeps the list of sorting layers in an engine module and translates between names, ids and
 * positions by linear search. List order is drawing order, and Add only appends, so existing ids
 * and positions stay as they are.
 */
#include "engine/render/sorting_layer.hpp"

#include <algorithm>

#include "engine/core/player.hpp"

namespace Engine {

namespace {

struct SortingLayerTable final : IEngineModule {
  std::vector<SortingLayer::Entry> layers{{0, "Default"}, {1, "Overlay"}};
  // Ids 0 and 1 are taken by the starting layers, so the first added layer gets id 2.
  int nextId = 2;

  int IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].name == name) return static_cast<int>(i);
    return -1;
  }
  int IndexOfId(int id) const {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].id == id) return static_cast<int>(i);
    return -1;
  }
};

SortingLayerTable& Table() { return Player::Module<SortingLayerTable>(); }

}  // namespace

int SortingLayer::Add(std::string_view name) {
  if (name.empty()) return -1;
  auto& t = Table();
  int index = t.IndexOfName(name);
  // Adding a known name changes nothing, so repeated calls are harmless.
  if (index >= 0) return t.layers[static_cast<size_t>(index)].id;
  t.layers.push_back({t.nextId, std::string(name)});
  return t.nextId++;
}

int SortingLayer::NameToID(std::string_view name) {
  auto& t = Table();
  int index = t.IndexOfName(name);
  return index >= 0 ? t.layers[static_cast<size_t>(index)].id : 0;
}

std::string SortingLayer::IDToName(int id) {
  auto& t = Table();
  int index = t.IndexOfId(id);
  return index >= 0 ? t.layers[static_cast<size_t>(index)].name : std::string();
}

bool SortingLayer::IsValid(int id) { return Table().IndexOfId(id) >= 0; }

// A failed search gives -1, which the max turns into 0, the position of Default.
int SortingLayer::GetLayerValueFromID(int id) { return std::max(Table().IndexOfId(id), 0); }

int SortingLayer::GetLayerValueFromName(std::string_view name) { return std::max(Table().IndexOfName(name), 0); }

// Returns a copy, so changing it does not touch the table.
std::vector<SortingLayer::Entry> SortingLayer::Layers() { return Table().layers; }

}  // namespace Engine
