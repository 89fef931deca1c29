#pragma once
#include <memory>

#include "engine/tasks/task.hpp"

namespace Quova::Games {

// A task that ends as `task` ends (same result, failure or cancellation) and keeps `keep` alive
// until then: a handler given a reference keeps reading what it refers to across its waits.
Engine::Task<> HoldUntilDone(Engine::Task<> task, std::shared_ptr<const void> keep);

}  // namespace Quova::Games
