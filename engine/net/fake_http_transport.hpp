#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/http.hpp"

namespace Engine {

// A scriptable transport for unit tests. Requests are matched against rules (method and URL
// prefix; the most recently added matching rule wins) and answered with a scripted result or a
// handler's result. Asynchronous answers arrive through MainThreadQueue: by default in the first
// Drain after the send, later with AfterFrames(n), or only after Release() for held rules. Every
// request is recorded. Unmatched requests get the fallback (a ConnectionError by default).
class FakeHttpTransport final : public IHttpTransport {
 public:
  using Handler = std::function<HttpResult(const HttpRequest&)>;

  class Rule {
   public:
    Rule& Reply(HttpResult result);
    Rule& Reply(Handler handler);
    // The callback runs in the n-th Drain after the send (n >= 1; 1 is the default).
    Rule& AfterFrames(int frames);
    // The callback waits for Release(); a blocking Send answers as if the time-out ran out.
    Rule& Hold();

   private:
    friend class FakeHttpTransport;
    std::optional<HttpMethod> method_;
    std::string urlPrefix_;
    Handler handler_;
    int frames_ = 1;
    bool hold_ = false;
  };

  FakeHttpTransport();
  ~FakeHttpTransport() override;

  Rule& When(HttpMethod method, std::string urlPrefix);
  Rule& WhenAny(std::string urlPrefix = {});
  void SetFallback(HttpResult result);

  HttpResult Send(const HttpRequest& request) override;
  HttpOperation SendAsync(HttpRequest request, HttpCallback onComplete) override;

  // Lets every held request complete (callbacks run in the next Drain). Returns how many.
  int Release();
  // Requests sent asynchronously whose callback has not run and that were not cancelled.
  int PendingCount() const;

  std::vector<HttpRequest> Requests() const;
  std::size_t RequestCount() const;
  std::optional<HttpRequest> LastRequest() const;
  void ClearRequests();

 private:
  struct Pending;
  struct Resolved {
    HttpResult result;
    int frames = 1;
    bool hold = false;
  };
  Resolved Resolve(const HttpRequest& request);
  static void Tick(std::shared_ptr<Pending> pending);

  mutable std::mutex mutex_;
  std::deque<std::unique_ptr<Rule>> rules_;
  HttpResult fallback_;
  std::vector<HttpRequest> requests_;
  std::vector<std::shared_ptr<Pending>> pending_;
};

}  // namespace Engine
