/*
 * Routes the static Http calls to one process-wide transport and supplies the request, result and
 * logging helpers around it. Each Get or Post call builds an HttpRequest, fetches the shared
 * transport and forwards to Send or SendAsync. The transport pointer lives in a function-local
 * static guarded by a mutex, while the insecure flag is atomic and read without it. SetTransport
 * and Reset swap the pointer; a null one makes the next Transport call create a CurlHttpTransport.
 */
#include "engine/net/http.hpp"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/net/curl_http_transport.hpp"

namespace Engine {
namespace {

struct HttpState {
  // The installed transport may still log and post while it shuts down at exit, so the log and
  // the main-thread queue must be constructed first (and so destroyed after this state).
  HttpState() {
    (void)Log::Enabled();
    (void)MainThreadQueue::IsMainThread();
  }
  std::mutex mutex;
  std::shared_ptr<IHttpTransport> transport;
  std::atomic<bool> allowInsecure{false};
};

HttpState& State() {
  static HttpState state;
  return state;
}

// Folds ASCII letters only and ignores the locale; bytes from 0x80 up pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

HttpRequest HttpRequest::Get(std::string url, std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.method = HttpMethod::Get;
  request.url = std::move(url);
  request.timeout = timeout;
  return request;
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType,
                              std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  request.body = std::move(body);
  if (!contentType.empty()) request.headers.emplace_back("Content-Type", std::move(contentType));
  request.timeout = timeout;
  return request;
}

const char* ToString(HttpStatus status) {
  switch (status) {
    case HttpStatus::Success:
      return "Success";
    case HttpStatus::ConnectionError:
      return "ConnectionError";
    case HttpStatus::ProtocolError:
      return "ProtocolError";
    case HttpStatus::DataProcessingError:
      return "DataProcessingError";
  }
  return "Unknown";
}

const char* ToString(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
  }
  return "GET";
}

std::string HttpResult::Header(std::string_view name) const {
  // The first match wins when a header repeats, and a header present with an empty value looks the
  // same as an absent one.
  for (const auto& [key, value] : headers)
    if (EqualsIgnoreCase(key, name)) return value;
  return {};
}

HttpResult HttpResult::Ok(std::string text, long code) {
  HttpResult result;
  result.status = HttpStatus::Success;
  result.responseCode = code;
  result.text = std::move(text);
  return result;
}

HttpResult HttpResult::Failure(HttpStatus status, std::string error, long code, std::string text) {
  HttpResult result;
  result.status = status;
  result.error = std::move(error);
  result.responseCode = code;
  result.text = std::move(text);
  return result;
}

void ValidateHttpRequest(const HttpRequest& request) {
  // A default-built HttpRequest has a timeout of 0 and is rejected here, so code that fills the
  // struct by hand must set one. Nothing else in the request is checked.
  if (request.timeout <= std::chrono::milliseconds::zero())
    throw std::invalid_argument("HttpRequest needs a positive timeout");
}

std::string HttpLogPreview(std::string_view text, std::size_t maxChars) {
  std::string out;
  const std::size_t n = std::min(text.size(), maxChars);
  // The extra 24 bytes leave room for the length note: 12 fixed characters plus the digits of the
  // size.
  out.reserve(n + 24);
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, because a negative char would pass the < 0x20 test and turn UTF-8 bytes into
    // spaces.
    const auto c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 || c == 0x7F ? ' ' : text[i]);
  }
  if (text.size() > maxChars) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string HttpLogUrl(std::string_view url) {
  // Cutting first keeps an '@' or '/' inside the query from being taken for part of the host.
  const auto cut = url.find_first_of("?#");
  std::string out(url.substr(0, cut));
  // User info ("user:password@") never reaches the log either.
  if (auto scheme = out.find("://"); scheme != std::string::npos) {
    const auto hostStart = scheme + 3;
    const auto hostEnd = out.find('/', hostStart);
    // The last '@' before the path is used, so a password containing '@' goes as a whole. With
    // hostStart 8 and the '@' at 12, erase(8, 5) removes the user info and the '@'.
    const auto at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
  }
  return HttpLogPreview(out, 200);
}

void Http::SetTransport(std::shared_ptr<IHttpTransport> transport) {
  std::shared_ptr<IHttpTransport> old;
  {
    std::lock_guard lock(State().mutex);
    old = std::move(State().transport);
    State().transport = std::move(transport);
  }
  // The old transport (which may join its workers) is released outside the lock.
}

std::shared_ptr<IHttpTransport> Http::Transport() {
  std::lock_guard lock(State().mutex);
  // Created under the lock, so callers racing on first use share one transport. The returned
  // shared_ptr keeps it alive for the caller even if SetTransport replaces it meanwhile.
  if (!State().transport) State().transport = std::make_shared<CurlHttpTransport>();
  return State().transport;
}

void Http::Reset() {
  SetTransport(nullptr);
  SetAllowInsecure(false);
}

void Http::SetAllowInsecure(bool allow) { State().allowInsecure.store(allow); }
bool Http::AllowInsecure() { return State().allowInsecure.load(); }

HttpResult Http::Get(std::string url, std::chrono::milliseconds timeout) {
  return Transport()->Send(HttpRequest::Get(std::move(url), timeout));
}

HttpResult Http::Post(std::string url, std::string body, std::string contentType, std::chrono::milliseconds timeout) {
  return Transport()->Send(HttpRequest::Post(std::move(url), std::move(body), std::move(contentType), timeout));
}

HttpOperation Http::GetAsync(std::string url, std::chrono::milliseconds timeout, HttpCallback onComplete) {
  // The temporary pointer covers only this call; replacing the transport afterwards can destroy it
  // with the transfer still queued.
  return Transport()->SendAsync(HttpRequest::Get(std::move(url), timeout), std::move(onComplete));
}

HttpOperation Http::PostAsync(std::string url, std::string body, std::string contentType,
                              std::chrono::milliseconds timeout, HttpCallback onComplete) {
  return Transport()->SendAsync(HttpRequest::Post(std::move(url), std::move(body), std::move(contentType), timeout),
                                std::move(onComplete));
}

}  // namespace Engine
