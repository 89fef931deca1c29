/*
 * Resets the framework inside the engine's lifetime: after engine set-up and before engine
 * teardown.
 */
#include "tests/support/kel_fixture.hpp"

#include "kel/process_state.hpp"

namespace TestSupport {

void KelTest::SetUp() {
  EngineTest::SetUp();
  Kel::ResetFrameworkState();
}

void KelTest::TearDown() {
  Kel::ResetFrameworkState();
  EngineTest::TearDown();
}

}  // namespace TestSupport
