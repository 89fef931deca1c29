/*
 * Sends HTTP requests through libcurl, either on the calling thread or on a small pool of worker
 * threads. Both ways meet in Perform, which checks the URL and headers, runs one transfer and
 * turns curl's outcome into an HttpResult. Queued jobs pass from SendAsync through a bounded queue
 * to WorkerLoop, and their results go back through the main thread queue. The mutex guards the
 * queue, while the atomic stop flag is also polled by running transfers, so that destruction can
 * end them early.
 */
#include "engine/net/curl_http_transport.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"

namespace Engine {
namespace {

// call_once lets several transports be built on different threads while curl's global setup runs a
// single time.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Frees the parsed URL on every return path. Perform declares it before the easy handle, so it is
// destroyed after the handle that uses it.
struct UrlHandle {
  CURLU* handle = curl_url();
  ~UrlHandle() {
    if (handle) curl_url_cleanup(handle);
  }
};

// Owns the header list together with the handle, because curl reads the list during the transfer
// and does not free it.
struct EasyHandle {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~EasyHandle() {
    if (headers) curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

// What curl's callbacks share with Perform, living on Perform's stack for one transfer. The
// pointers are borrowed, and state is null for a synchronous Send.
struct Transfer {
  const HttpRequest* request = nullptr;
  const HttpOperationState* state = nullptr;
  const std::atomic<bool>* stopping = nullptr;
  HttpResult result;
  bool tooLarge = false;
};

// Gets the body in pieces and checks the limit before appending, so the text never grows past it.
// With a limit of 100 and 90 bytes held, a piece of 10 fits and a piece of 20 stops the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer.result.text.size() + bytes > transfer.request->maxResponseBytes) {
    // Tells this stop apart from other write errors when Perform picks the status.
    transfer.tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  transfer.result.text.append(data, bytes);
  return bytes;
}

// Curl hands over one header line per call. It must return the full byte count even for lines it
// ignores, or curl takes it as a failure and stops.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  // A new status line starts the headers of the next answer in a redirect chain.
  if (line.starts_with("HTTP/")) {
    transfer.result.headers.clear();
    return bytes;
  }
  // Splits at the first colon, so "X: a:b" gives the name "X" and the value "a:b". The blank line
  // that ends the headers has no colon and is skipped.
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    return s;
  };
  transfer.result.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                       std::string(trim(line.substr(colon + 1))));
  return bytes;
}

// Curl calls this repeatedly during a transfer, and a nonzero return ends it with
// CURLE_ABORTED_BY_CALLBACK. Thus a cancelled operation or a closing transport need not wait for
// the timeout.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  const bool cancel = (transfer.state && transfer.state->Canceled()) || transfer.stopping->load();
  return cancel ? 1 : 0;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The lambda takes unsigned char because tolower is undefined for negative char values other than
// EOF.
std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// " of text/html" from the answer's Content-Type (its media type only, at most 64 plain characters).
std::string ContentKind(const HttpResult& result) {
  for (const auto& [name, value] : result.headers) {
    if (Lowered(name) != "content-type") continue;
    std::string_view type(value);
    // Without a semicolon, find returns npos and min turns that into the whole length. "text/html;
    // charset=utf-8" is cut to "text/html".
    type = type.substr(0, std::min(type.find(';'), type.size()));
    if (type.empty() || type.size() > 64) return {};
    for (char c : type)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '-' && c != '+' && c != '.') return {};
    return " of " + std::string(type);
  }
  return {};
}

// Ends a request before any transfer starts, logging the reason and returning the same text as the
// failure.
HttpResult Refuse(const HttpRequest& request, std::string message) {
  Log::Warning("[Http] " + std::string(ToString(request.method)) + " " + HttpLogUrl(request.url) +
               " refused: " + message);
  return HttpResult::Failure(HttpStatus::ConnectionError, std::move(message));
}

}  // namespace

// Both limits are raised to at least 1. No thread starts here; SendAsync adds them as jobs arrive.
CurlHttpTransport::CurlHttpTransport(int workerCount, std::size_t maxQueued)
    : workerCount_(std::max(1, workerCount)), maxQueued_(std::max<std::size_t>(1, maxQueued)) {
  GlobalInit();
}

// Queued jobs are cancelled and dropped without a callback, and running ones are aborted through
// OnProgress. The join comes after the lock is released, because a waking worker needs the mutex
// to see the flag.
CurlHttpTransport::~CurlHttpTransport() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker cannot test the flag, miss the change and then sleep
    // through the notification.
    stopping_.store(true);
    for (auto& job : queue_) job.state->Cancel();
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

// Blocks the caller for the whole transfer and uses neither the queue nor the workers. With no
// operation state, just the transport's stop flag can abort it.
HttpResult CurlHttpTransport::Send(const HttpRequest& request) {
  ValidateHttpRequest(request);
  return Perform(request, nullptr);
}

// Queues the job and returns a handle that shares its state. A full or stopping queue still yields
// a handle, and the refusal reaches the callback as a connection error through Deliver.
HttpOperation CurlHttpTransport::SendAsync(HttpRequest request, HttpCallback onComplete) {
  ValidateHttpRequest(request);
  auto state = std::make_shared<HttpOperationState>();
  Job job{std::move(request), std::move(onComplete), state};
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() < maxQueued_ && !stopping_.load()) {
      queue_.push_back(std::move(job));
      // Adds one thread per accepted job until the limit: with a limit of 2, the first two jobs
      // start threads and later ones reuse them.
      if (workers_.size() < static_cast<std::size_t>(workerCount_)) workers_.emplace_back([this] { WorkerLoop(); });
      wake_.notify_one();
      return HttpOperation(state);
    }
  }
  // The job is moved from only when it is accepted, so its URL and callback are still intact here.
  Log::Warning("[Http] too many pending requests; refused " + HttpLogUrl(job.request.url));
  Deliver(job, HttpResult::Failure(HttpStatus::ConnectionError, "too many pending requests"));
  return HttpOperation(state);
}

// Takes jobs in arrival order. The lock covers just the queue, so other workers and SendAsync can
// go on while this one is in Perform.
void CurlHttpTransport::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_.load() || !queue_.empty(); });
      // Tested before the queue is touched, so remaining jobs are not started during shutdown.
      if (stopping_.load()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // A job cancelled while it waited costs no network traffic.
    if (job.state->Canceled()) continue;
    HttpResult result = Perform(job.request, job.state.get());
    // The transport may have begun closing during the transfer. The job is then marked cancelled,
    // and its result is not posted.
    if (stopping_.load()) {
      job.state->Cancel();
      return;
    }
    Deliver(job, std::move(result));
  }
}

// Moves the callback and result into the posted task and shares the state, so the task needs
// neither the job nor the transport when it runs.
void CurlHttpTransport::Deliver(Job& job, HttpResult result) {
  MainThreadQueue::Post(
      [state = job.state, callback = std::move(job.onComplete), result = std::move(result)]() mutable {
        // Cancel may come after the transfer ended but before this frame: it still wins.
        if (state->Canceled()) return;
        state->MarkDone();
        if (callback) callback(std::move(result));
      });
}

// Runs one request from checks to logged result on the calling thread, reporting failures through
// the result's status. The request must outlive the call, as curl reads its body in place.
HttpResult CurlHttpTransport::Perform(const HttpRequest& request, const HttpOperationState* state) {
  const std::string method = ToString(request.method);
  const std::string logUrl = HttpLogUrl(request.url);

  UrlHandle url;
  if (!url.handle) return Refuse(request, "out of memory");
  // With no flags set, curl does not guess a scheme, so a URL without one fails here.
  if (curl_url_set(url.handle, CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK)
    return Refuse(request, "malformed URL");
  char* schemePart = nullptr;
  char* hostPart = nullptr;
  std::string scheme;
  bool hasHost = false;
  // Strings from curl_url_get belong to the caller, so each is copied or inspected and then given
  // to curl_free.
  if (curl_url_get(url.handle, CURLUPART_SCHEME, &schemePart, 0) == CURLUE_OK && schemePart) {
    scheme = Lowered(schemePart);
    curl_free(schemePart);
  }
  if (curl_url_get(url.handle, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK && hostPart) {
    hasHost = hostPart[0] != '\0';
    curl_free(hostPart);
  }
  if (!hasHost) return Refuse(request, "malformed URL: no host");
  // Read once, so the scheme check and curl's protocol list agree even if the setting changes
  // meanwhile.
  const bool insecure = Http::AllowInsecure();
  if (scheme == "http" && !insecure)
    return Refuse(request,
                  "insecure URL refused: plain http is off (Http::SetAllowInsecure is a "
                  "development setting)");
  if (scheme != "https" && scheme != "http")
    return Refuse(request, "unsupported URL scheme '" + HttpLogPreview(scheme, 16) + "'");
  // Each header is sent as one "name: value" line. A line break would begin another line, and a
  // colon in the name would move the split.
  for (const auto& [name, value] : request.headers)
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
      return Refuse(request, "invalid header '" + HttpLogPreview(name, 32) + "'");

  EasyHandle easy;
  if (!easy.handle) return Refuse(request, "could not create a transfer");
  Transfer transfer;
  transfer.request = &request;
  transfer.state = state;
  transfer.stopping = &stopping_;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  const long total = static_cast<long>(request.timeout.count());
  // Connecting gets at most 10 seconds of the total: 30000 ms allows 10000, while 4000 ms allows
  // 4000.
  const long connect = std::min<long>(total, 10'000);
  const char* protocols = insecure ? "http,https" : "https";
  CURL* h = easy.handle;
  curl_easy_setopt(h, CURLOPT_CURLU, url.handle);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects obey the same list, so an https address cannot lead to plain http while that is off.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for timeouts, which is unsuitable when transfers run on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, total);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_USERAGENT, "KelGame");
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  // Curl calls the progress function only when this is 0, so cancelling depends on it.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The explicit size lets the body hold zero bytes, since curl would otherwise measure it as a
    // C string.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : request.headers)
    easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
  // curl would otherwise send "Expect: 100-continue" for larger bodies and wait for the server.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

  const CURLcode code = curl_easy_perform(h);
  HttpResult& result = transfer.result;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.responseCode);
  // Curl may leave the buffer empty, in which case its general text for the code is used.
  const std::string detail = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(code);

  // CURLE_OK means just that an answer arrived, so codes from 400 up are still failures, with
  // their text and headers kept. The size limit is tested before the other codes because curl
  // reports it as a plain write error.
  if (code == CURLE_OK) {
    if (result.responseCode >= 400) {
      result.status = HttpStatus::ProtocolError;
      result.error = "HTTP " + std::to_string(result.responseCode);
    } else {
      result.status = HttpStatus::Success;
    }
  } else if (transfer.tooLarge) {
    result.status = HttpStatus::DataProcessingError;
    result.error = "response larger than " + std::to_string(request.maxResponseBytes) + " bytes";
  } else if (code == CURLE_BAD_CONTENT_ENCODING) {
    result.status = HttpStatus::DataProcessingError;
    result.error = "could not decode the response: " + detail;
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.status = HttpStatus::ConnectionError;
    result.error = "canceled";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.status = HttpStatus::ConnectionError;
    result.error = "timed out after " + std::to_string(total) + " ms";
  } else if (code == CURLE_URL_MALFORMAT) {
    result.status = HttpStatus::ConnectionError;
    result.error = "malformed URL";
  } else {
    result.status = HttpStatus::ConnectionError;
    result.error = detail;
  }

  if (code == CURLE_ABORTED_BY_CALLBACK) {
    // Cancelled or shutting down: nobody waits for this answer, so nothing is logged.
  } else if (result.status == HttpStatus::Success) {
    Log::Info("[Http] " + method + " " + logUrl + " -> " + std::to_string(result.responseCode) + " (" +
              std::to_string(result.text.size()) + " bytes)");
  } else {
    Log::Warning("[Http] " + method + " " + logUrl + " failed: " + ToString(result.status) + " (" +
                 HttpLogPreview(result.error, 160) + ")" +
                 // The size and kind of what came back, never its text: an error page can echo a key.
                 (result.text.empty()
                      ? ""
                      : ", received " + std::to_string(result.text.size()) + " bytes" + ContentKind(result)));
  }
  // The name is a reference into transfer, so without the move the whole body would be copied.
  return std::move(result);
}

}  // namespace Engine
