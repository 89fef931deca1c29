#pragma once
#include "tests/support/engine_fixture.hpp"

namespace TestSupport {

// The engine fixture plus the framework's process-wide state (service locator, event hub),
// cleared before and after every test.
class KelTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The service packages keep no process-wide state of their own; their tests start from the
// framework's fixture.
class QuovaTest : public KelTest {};

}  // namespace TestSupport
