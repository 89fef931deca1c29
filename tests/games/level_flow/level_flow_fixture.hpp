#pragma once
#include <memory>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/tasks/task.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/hints/base_hint.hpp"

namespace GamesTests {

// The level-scripting fixture with every game type declared.
class LevelFlowTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
  }
};

// A step the player does by hand: a test completes it by running it.
class HandStep : public VisualFlow::Actions::VisualAction {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken /*token*/) override { co_return; }
};

// A hint that records its showing in `trace` and then waits with its token until it is stopped.
class TracingHint : public VisualFlow::Hints::BaseHint {
 public:
  std::string* trace = nullptr;
  bool waits = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    if (trace) *trace += GetSceneObject().Name() + ";";
    if (waits)
      co_await VisualFlow::Actions::PollUntil(
          *this, [] { return false; }, token);
  }
};

}  // namespace GamesTests
