#pragma once
#include "engine/core/main_thread.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "engine/net/http.hpp"
#include "tests/support/engine_fixture.hpp"

namespace NetTests {

// Every case starts with no transport installed, insecure mode off and an empty main-thread queue.
class HttpTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    Engine::MainThreadQueue::Clear();
    Engine::Http::Reset();
  }
  void TearDown() override {
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    TestSupport::EngineTest::TearDown();
  }
};

// The same, with a scriptable fake installed as the transport.
class FakeHttpTest : public HttpTest {
 protected:
  void SetUp() override {
    HttpTest::SetUp();
    fake = std::make_shared<Engine::FakeHttpTransport>();
    Engine::Http::SetTransport(fake);
  }
  std::shared_ptr<Engine::FakeHttpTransport> fake;
};

}  // namespace NetTests
