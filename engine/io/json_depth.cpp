/*
 * Walks the tree depth first with its own stack of node and depth pairs, stopping at the first
 * container past the limit.
 */
#include "engine/io/json_depth.hpp"

#include <utility>
#include <vector>

namespace Engine {

bool JsonNestedDeeperThan(const nlohmann::json& root, std::size_t limit) {
  std::vector<std::pair<const nlohmann::json*, std::size_t>> stack{{&root, 1}};
  while (!stack.empty()) {
    const auto [j, depth] = stack.back();
    stack.pop_back();
    if (!j->is_structured()) continue;
    // With limit 2, [[1]] passes but [[[]]] fails at depth 3: empty containers count.
    if (depth > limit) return true;
    for (const auto& child : *j)
      if (child.is_structured()) stack.emplace_back(&child, depth + 1);
  }
  return false;
}

}  // namespace Engine
