#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/http.hpp"

namespace Engine {

// The production transport on libcurl. TLS peer and host verification stay on; redirects are
// followed only to https (to http as well while Http::AllowInsecure is on); plain http:// and
// other schemes are refused as a ConnectionError unless the development setting allows http.
// Asynchronous requests run on a small pool of worker threads started on first use; the pool is
// stopped and joined when the transport is destroyed, and work still queued or running then is
// cancelled (no callback).
class CurlHttpTransport final : public IHttpTransport {
 public:
  explicit CurlHttpTransport(int workerCount = 4, std::size_t maxQueued = 256);
  ~CurlHttpTransport() override;
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

  HttpResult Send(const HttpRequest& request) override;
  HttpOperation SendAsync(HttpRequest request, HttpCallback onComplete) override;

 private:
  struct Job {
    HttpRequest request;
    HttpCallback onComplete;
    std::shared_ptr<HttpOperationState> state;
  };

  HttpResult Perform(const HttpRequest& request, const HttpOperationState* state);
  void WorkerLoop();
  static void Deliver(Job& job, HttpResult result);

  const int workerCount_;
  const std::size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<std::thread> workers_;
  std::atomic<bool> stopping_{false};
};

}  // namespace Engine
