/*
 * Covers the transport rules that need no live server, then the scripted fake that other tests
 * rely on. The curl tests separate misuse, which throws, from bad addresses or headers, which come
 * back as connection errors. The fake tests register rules first, send through the Engine::Http
 * functions and then drain the main-thread queue, where one drain counts as one frame. Log text is
 * checked too, because addresses may carry credentials.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/main_thread.hpp"
#include "engine/net/curl_http_transport.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "tests/engine/net/http_test_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Engine::HttpMethod;
using Engine::HttpRequest;
using Engine::HttpResult;
using Engine::HttpStatus;
using Engine::MainThreadQueue;

class CurlTransportTest : public NetTests::HttpTest {};

TEST_F(CurlTransportTest, RequestWithoutPositiveTimeoutIsMisuse) {
  Engine::CurlHttpTransport curl;
  Engine::FakeHttpTransport fake;
  HttpRequest request;
  request.url = "https://example.invalid/";
  // Both transports run through the same checks, so code tested on the fake meets the same timeout
  // rule as with curl. The request has only its URL set, which leaves the default timeout to be
  // rejected.
  for (Engine::IHttpTransport* transport :
       {static_cast<Engine::IHttpTransport*>(&curl), static_cast<Engine::IHttpTransport*>(&fake)}) {
    EXPECT_THROW(transport->Send(request), std::invalid_argument);
    EXPECT_THROW(transport->SendAsync(request, [](HttpResult) {}), std::invalid_argument);
  }
  request.timeout = -5ms;
  EXPECT_THROW(curl.Send(request), std::invalid_argument);
}

TEST_F(CurlTransportTest, PlainHttpIsRefusedUnlessInsecureModeIsOn) {
  Engine::CurlHttpTransport curl;
  // Nothing listens on port 1, so with insecure mode on the failure is a real refused connection.
  const auto request = HttpRequest::Get("http://127.0.0.1:1/probe?token=secret", 500ms);
  HttpResult refused = curl.Send(request);
  EXPECT_EQ(refused.status, HttpStatus::ConnectionError);
  // Both sends in this test end in ConnectionError, so the error text is what tells a policy
  // refusal from a failed connection.
  EXPECT_NE(refused.error.find("insecure URL refused"), std::string::npos) << refused.error;
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "insecure URL refused"));
  // The token sits in the query, and no log level may contain it.
  EXPECT_FALSE(LogCapture().Contains("secret"));

  // The switch takes effect on a transport that already exists, since the same object is used
  // again.
  Engine::Http::SetAllowInsecure(true);
  HttpResult attempted = curl.Send(request);
  EXPECT_EQ(attempted.status, HttpStatus::ConnectionError);
  EXPECT_EQ(attempted.error.find("insecure"), std::string::npos) << attempted.error;
}

TEST_F(CurlTransportTest, MalformedOrUnsupportedUrlsAreConnectionErrors) {
  Engine::CurlHttpTransport curl;
  Engine::Http::SetAllowInsecure(true);
  for (const char* url :
       {"", "not a url", "https://", "https://exa mple.com/", "ftp://host/file", "file:///etc/passwd", "//host/path"}) {
    HttpResult result;
    // Unlike a bad timeout, a bad URL may come from data at run time, so it must be reported in
    // the result and not thrown.
    ASSERT_NO_THROW(result = curl.Send(HttpRequest::Get(url, 200ms))) << url;
    EXPECT_EQ(result.status, HttpStatus::ConnectionError) << url;
    EXPECT_FALSE(result.error.empty()) << url;
  }
}

TEST_F(CurlTransportTest, HeaderInjectionIsRefused) {
  Engine::CurlHttpTransport curl;
  auto request = HttpRequest::Get("https://example.invalid/", 200ms);
  // A carriage return and line feed end a header line, so sending this value as it is would add a
  // second header of the caller's making.
  request.headers.emplace_back("X-Name", "value\r\nInjected: 1");
  EXPECT_EQ(curl.Send(request).status, HttpStatus::ConnectionError);
}

TEST(HttpLogTextTest, LogFormsDropQueriesCredentialsAndLongText) {
  EXPECT_EQ(Engine::HttpLogUrl("https://user:pw@host.test/a/b?key=secret#x"), "https://host.test/a/b");
  // An @ after the host is part of the path and must stay; only one before the host marks
  // credentials.
  EXPECT_EQ(Engine::HttpLogUrl("https://host.test/a@b"), "https://host.test/a@b");
  EXPECT_EQ(Engine::HttpLogPreview("line1\nline2", 64), "line1 line2");
  // The cut keeps four characters and then states the full size, so the log still shows how much
  // was left out.
  EXPECT_EQ(Engine::HttpLogPreview(std::string(100, 'x'), 4), "xxxx... (100 bytes)");
}

// This fixture supplies the fake that answers calls made through Engine::Http.
class FakeHttpTransportTest : public NetTests::FakeHttpTest {};

TEST_F(FakeHttpTransportTest, RoutesByMethodAndPrefixLatestRuleWins) {
  fake->When(HttpMethod::Get, "https://svc.test/").Reply(HttpResult::Ok("general"));
  fake->When(HttpMethod::Get, "https://svc.test/data").Reply(HttpResult::Ok("first"));
  // It repeats the previous rule's method and prefix, so the answer shows which of the two wins.
  fake->When(HttpMethod::Get, "https://svc.test/data").Reply(HttpResult::Ok("override"));
  // A function as reply builds the answer from the request at hand, which lets the test see the
  // body that was sent.
  fake->When(HttpMethod::Post, "https://svc.test/data").Reply([](const HttpRequest& r) {
    return HttpResult::Ok("echo:" + r.body, 201);
  });

  // The query does not stop the match, because a rule compares only the start of the URL.
  EXPECT_EQ(Engine::Http::Get("https://svc.test/data?x=1", 1s).text, "override");
  EXPECT_EQ(Engine::Http::Get("https://svc.test/other", 1s).text, "general");
  auto posted = Engine::Http::Post("https://svc.test/data", "{}", "application/json", 1s);
  EXPECT_EQ(posted.text, "echo:{}");
  EXPECT_EQ(posted.responseCode, 201);
  auto unmatched = Engine::Http::Get("https://elsewhere.test/", 1s);
  EXPECT_EQ(unmatched.status, HttpStatus::ConnectionError);

  // The unmatched request is recorded as well, which makes four.
  ASSERT_EQ(fake->RequestCount(), 4u);
  const auto requests = fake->Requests();
  EXPECT_EQ(requests[2].method, HttpMethod::Post);
  // Index 2 is the post, third in sending order. Its content type argument arrives as the one
  // header.
  EXPECT_EQ(requests[2].body, "{}");
  ASSERT_EQ(requests[2].headers.size(), 1u);
  EXPECT_EQ(requests[2].headers[0].second, "application/json");
}

TEST_F(FakeHttpTransportTest, AsyncAnswersArriveOnlyThroughDrainAfterTheScriptedFrames) {
  // The slow request is sent first but scripted for the third frame, so the order of arrival must
  // follow the script and not the sending.
  fake->WhenAny("https://svc.test/slow").Reply(HttpResult::Ok("late")).AfterFrames(3);
  fake->WhenAny("https://svc.test/fast")
      .Reply(HttpResult::Failure(HttpStatus::ProtocolError, "HTTP 404", 404, "missing"));
  std::vector<std::string> order;
  Engine::Http::GetAsync("https://svc.test/slow", 1s, [&](HttpResult r) { order.push_back(r.text); });
  Engine::Http::GetAsync("https://svc.test/fast", 1s, [&](HttpResult r) {
    EXPECT_EQ(r.status, HttpStatus::ProtocolError);
    EXPECT_EQ(r.responseCode, 404);
    order.push_back(r.text);
  });
  // No callback runs inside GetAsync itself, even for a reply that needs no extra frames.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(fake->PendingCount(), 2);
  MainThreadQueue::Drain();
  EXPECT_EQ(order, (std::vector<std::string>{"missing"}));
  MainThreadQueue::Drain();
  // The second drain brings nothing: the fast answer came in frame one and the slow one is due in
  // frame three.
  EXPECT_EQ(order.size(), 1u);
  MainThreadQueue::Drain();
  EXPECT_EQ(order, (std::vector<std::string>{"missing", "late"}));
  EXPECT_EQ(fake->PendingCount(), 0);
}

TEST_F(FakeHttpTransportTest, HeldRequestsWaitForReleaseAndCancelledOnesNeverCallBack) {
  fake->WhenAny().Reply(HttpResult::Ok("done")).Hold();
  int kept = 0;
  int cancelled = 0;
  auto keep = Engine::Http::GetAsync("https://svc.test/a", 1s, [&](HttpResult) { ++kept; });
  auto drop = Engine::Http::GetAsync("https://svc.test/b", 1s, [&](HttpResult) { ++cancelled; });
  // Frames alone do not free a held request, however many pass.
  for (int i = 0; i < 5; ++i) MainThreadQueue::Drain();
  EXPECT_EQ(kept, 0);
  EXPECT_TRUE(keep.IsPending());

  drop.Cancel();
  drop.Cancel();  // idempotent
  EXPECT_TRUE(drop.IsCanceled());
  // The return value counts the requests let go; the cancelled one is no longer among them.
  EXPECT_EQ(fake->Release(), 1);
  // Release only makes the answer ready; the callback still waits for a drain.
  MainThreadQueue::Drain();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(keep.IsPending());

  // A blocking send to a held route behaves like a server that never answers.
  auto blocking = Engine::Http::Get("https://svc.test/c", 250ms);
  // The earlier Release freed what was waiting then; the rule goes on holding new requests.
  EXPECT_EQ(blocking.status, HttpStatus::ConnectionError);
}

TEST_F(FakeHttpTransportTest, CancelAfterCompletionButBeforeTheFrameStillWins) {
  fake->WhenAny().Reply(HttpResult::Ok("x"));
  bool called = false;
  auto op = Engine::Http::GetAsync("https://svc.test/", 1s, [&](HttpResult) { called = true; });
  // The reply would be delivered by the very next drain, so this is the last moment at which a
  // cancel can still suppress the callback.
  op.Cancel();
  MainThreadQueue::Drain();
  EXPECT_FALSE(called);
}

}  // namespace
