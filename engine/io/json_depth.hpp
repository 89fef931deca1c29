#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>

namespace Engine {

// Whether `root` holds objects and lists nested deeper than `limit` levels (the root counts as one).
// Iterative, so the check cannot overflow the stack that a recursive reader of the same tree
// would. Readers of outside files refuse such a tree with an error naming the file.
bool JsonNestedDeeperThan(const nlohmann::json& root, std::size_t limit);

}  // namespace Engine
