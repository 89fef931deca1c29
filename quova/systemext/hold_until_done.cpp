/*
 * Holds a shared pointer in a coroutine across an await.
 */
#include "quova/systemext/hold_until_done.hpp"

namespace Quova::Games {

Engine::Task<> HoldUntilDone(Engine::Task<> task, std::shared_ptr<const void> keep) {
  co_await task;
  keep.reset();
}

}  // namespace Quova::Games
