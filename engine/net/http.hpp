#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  std::string body;
  // Mandatory and > 0: every transfer is bounded, so a dead server can never hang a caller.
  std::chrono::milliseconds timeout{0};
  // A larger answer is cut off and reported as a DataProcessingError.
  std::size_t maxResponseBytes = 16u * 1024u * 1024u;

  static HttpRequest Get(std::string url, std::chrono::milliseconds timeout);
  static HttpRequest Post(std::string url, std::string body, std::string contentType,
                          std::chrono::milliseconds timeout);
};

enum class HttpStatus {
  Success,
  ConnectionError,      // no answer: refused, unresolved, TLS failure, time-out, bad or refused URL
  ProtocolError,        // the server answered with a status >= 400 (code and body are kept)
  DataProcessingError,  // an answer arrived but could not be taken (too large, bad encoding)
};

const char* ToString(HttpStatus status);

struct HttpResult {
  HttpStatus status = HttpStatus::ConnectionError;
  long responseCode = 0;
  std::string text;   // what was received so far, also on errors
  std::string error;  // empty on success
  HttpHeaders headers;

  bool Succeeded() const { return status == HttpStatus::Success; }
  // Case-insensitive lookup of a response header; empty when absent.
  std::string Header(std::string_view name) const;

  static HttpResult Ok(std::string text, long code = 200);
  static HttpResult Failure(HttpStatus status, std::string error, long code = 0, std::string text = {});
};

// Shared between a transfer and its handle. Cancel is idempotent and thread-safe; a cancelled
// operation never calls its callback, so an awaiting wrapper can complete itself as cancelled.
class HttpOperationState {
 public:
  void Cancel() { canceled_.store(true); }
  bool Canceled() const { return canceled_.load(); }
  void MarkDone() { done_.store(true); }
  bool Done() const { return done_.load(); }

 private:
  std::atomic<bool> canceled_{false};
  std::atomic<bool> done_{false};
};

// Handle to one asynchronous transfer. Copyable; an empty handle does nothing.
class HttpOperation {
 public:
  HttpOperation() = default;
  explicit HttpOperation(std::shared_ptr<HttpOperationState> state) : state_(std::move(state)) {}

  void Cancel() const {
    if (state_) state_->Cancel();
  }
  // True until the callback has run (or the operation was cancelled).
  bool IsPending() const { return state_ && !state_->Done() && !state_->Canceled(); }
  bool IsCanceled() const { return state_ && state_->Canceled(); }
  bool Valid() const { return state_ != nullptr; }

 private:
  std::shared_ptr<HttpOperationState> state_;
};

using HttpCallback = std::function<void(HttpResult)>;

class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  // Blocks the calling thread; always returns within the request's time-out (plus set-up).
  virtual HttpResult Send(const HttpRequest& request) = 0;
  // Runs the transfer off the main thread; the callback runs on the main thread through
  // MainThreadQueue. A request without a positive time-out is misuse (std::invalid_argument).
  virtual HttpOperation SendAsync(HttpRequest request, HttpCallback onComplete) = 0;
};

// The process-wide access point. Without SetTransport the production (libcurl) transport is made
// on first use.
class Http {
 public:
  static void SetTransport(std::shared_ptr<IHttpTransport> transport);
  static std::shared_ptr<IHttpTransport> Transport();
  // Drops the installed transport and turns insecure mode off (tests call this between cases).
  static void Reset();

  // Plain http:// is refused unless this development setting is on (loopback tests turn it on).
  static void SetAllowInsecure(bool allow);
  static bool AllowInsecure();

  static HttpResult Get(std::string url, std::chrono::milliseconds timeout);
  static HttpResult Post(std::string url, std::string body, std::string contentType, std::chrono::milliseconds timeout);
  static HttpOperation GetAsync(std::string url, std::chrono::milliseconds timeout, HttpCallback onComplete);
  static HttpOperation PostAsync(std::string url, std::string body, std::string contentType,
                                 std::chrono::milliseconds timeout, HttpCallback onComplete);
};

// Throws std::invalid_argument for a request no transport may run (no positive time-out).
void ValidateHttpRequest(const HttpRequest& request);

// A short, single-line preview of received or sent text for log lines: at most maxChars bytes,
// control characters replaced, a length note appended when cut. Full texts are never logged.
std::string HttpLogPreview(std::string_view text, std::size_t maxChars = 64);

// The URL without its query and fragment, for log lines (queries may carry tokens).
std::string HttpLogUrl(std::string_view url);

const char* ToString(HttpMethod method);

}  // namespace Engine
