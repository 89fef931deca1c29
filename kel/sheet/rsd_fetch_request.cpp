/*
 * Fetches sheet text from the web service with a GET, either as a routine on an owner component or
 * by blocking the caller, and reports the outcome through a callback. The base class builds the
 * addresses, holds the time limit and checks the scheme; the subclasses differ in how they send.
 * In the asynchronous path Start creates a shared AsyncFetch, the transfer's callback fills in its
 * result, and the routine polls for that. The completed flag keeps the callback to a single
 * report, whether answer, timeout, refusal or stop comes first.
 */
#include "kel/sheet/rsd_fetch_request.hpp"

#include <optional>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/time.hpp"
#include "engine/net/http.hpp"
#include "engine/net/url.hpp"
#include "engine/routines/routine_scheduler.hpp"

namespace Kel::Sheet {

using Engine::Http;
using Engine::HttpLogPreview;
using Engine::HttpLogUrl;
using Engine::HttpRequest;
using Engine::HttpResult;
using Engine::Log;

namespace {

const std::string kEmptyAnswer = "{}";

// Gives the lower-case text before "://", so "HTTPS" compares equal to "https". Without that
// separator the result is empty, which CheckAddress refuses.
std::string LowerScheme(std::string_view url) {
  const auto end = url.find("://");
  if (end == std::string_view::npos) return {};
  std::string scheme(url.substr(0, end));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme;
}

// One asynchronous fetch, shared by its routine and the transfer's callback.
struct AsyncFetch {
  std::string url;
  RSDFetchRequest::Completed onCompleted;
  std::chrono::milliseconds limit{};
  Engine::HttpOperation operation;
  // Empty while the transfer runs. The routine's loop ends once it is set, by the transfer's
  // callback or by a send that threw.
  std::optional<HttpResult> result;
  bool completed = false;

  void Complete(bool success, const std::string& text) {
    if (completed) return;
    // Set before the callback runs, so a call back into Complete from there, or the guard's
    // destructor, finds the fetch already settled.
    completed = true;
    auto callback = std::move(onCompleted);
    if (callback) callback(success, text);
  }
};

// A routine stopped before its outcome (owner switched off or destroyed) still reports a failure,
// so whoever waits on the callback is never left polling. The report is posted: the routine may be
// torn down from inside the scheduler.
struct StoppedGuard {
  std::shared_ptr<AsyncFetch> fetch;
  ~StoppedGuard() {
    if (fetch->completed) return;
    fetch->completed = true;
    fetch->operation.Cancel();
    Log::Warning("[RSDFetchRequestAsync] RequestCoroutine : stopped before an answer, the fetch failed");
    if (auto callback = std::move(fetch->onCompleted))
      Engine::MainThreadQueue::Post([callback] { callback(false, kEmptyAnswer); });
  }
};

Engine::Routine RequestRoutine(std::shared_ptr<AsyncFetch> fetch) {
  // Lives in the routine's own frame, so destroying the suspended routine runs its destructor.
  // After a normal Complete it does nothing.
  StoppedGuard guard{fetch};
  Log::Info("[RSDFetchRequestAsync] RequestCoroutine : '" + HttpLogUrl(fetch->url) + "' ...");
  try {
    // The operation is stored in the fetch, so a strong capture here could keep the two alive
    // through each other. With a weak one, an answer arriving after the fetch is released is
    // dropped.
    std::weak_ptr<AsyncFetch> weak = fetch;
    fetch->operation = Http::Transport()->SendAsync(HttpRequest::Get(fetch->url, fetch->limit), [weak](HttpResult r) {
      if (auto alive = weak.lock()) alive->result = std::move(r);
    });
  } catch (const std::exception& error) {
    // A send that throws becomes an ordinary failed result, so the loop below is skipped and the
    // shared failure branch reports it.
    fetch->result = HttpResult::Failure(Engine::HttpStatus::ConnectionError, error.what());
  }
  const double start = Engine::Time::RealtimeSinceStartup();
  // The limit is also measured here in real time, beside the one given to the request: 1500 ms
  // becomes 1.5 seconds.
  const double limitSeconds = static_cast<double>(fetch->limit.count()) / 1000.0;
  while (!fetch->result) {
    // The loop condition looks for a result first, so an answer that is already in wins even when
    // the limit has just passed.
    if (Engine::Time::RealtimeSinceStartup() - start > limitSeconds) {
      fetch->operation.Cancel();
      Log::Error("Timeout");
      // The transfer hands over nothing before it ends, so nothing was received yet.
      Log::Info("[RSDFetchRequestAsync] RequestCoroutine : received so far ''");
      fetch->Complete(false, kEmptyAnswer);
      co_return;
    }
    co_yield nullptr;
  }
  const HttpResult& result = *fetch->result;
  if (!result.Succeeded()) {
    Log::Error("[RSDFetchRequestAsync] RequestCoroutine : Server returned '" + HttpLogPreview(result.error, 200) + "'");
    fetch->Complete(false, kEmptyAnswer);
    co_return;
  }
  Log::Info("[RSDFetchRequestAsync] complete ");
  fetch->Complete(true, result.text);
}

}  // namespace

RSDFetchRequest::RSDFetchRequest(std::string serverURL, std::string spreadsheetId, std::string requestData)
    : _serverUrl(std::move(serverURL)), _spreadsheetId(std::move(spreadsheetId)), _requestData(std::move(requestData)) {
  // Must come before the next line, since back() on an empty string is undefined.
  if (_serverUrl.empty()) throw std::invalid_argument("RSDFetchRequest: the server address is empty");
  // The address builders append the endpoint name directly, so a path ending in "api" must become
  // "api/" to give "api/getSheets?".
  if (_serverUrl.back() != '/') _serverUrl.push_back('/');
}

std::unique_ptr<RSDFetchRequest> RSDFetchRequest::Create(std::string serverURL, std::string spreadsheetId,
                                                         std::string requestData,
                                                         Engine::Ref<Engine::Component> caller) {
  // With an owner the fetch runs as a routine; without one, Fetch blocks until it has an answer or
  // a failure.
  if (caller)
    return std::make_unique<RSDFetchRequestAsync>(std::move(serverURL), std::move(spreadsheetId),
                                                  std::move(requestData), std::move(caller));
  return std::make_unique<RSDFetchRequestSync>(std::move(serverURL), std::move(spreadsheetId), std::move(requestData));
}

std::unique_ptr<RSDFetchRequest> RSDFetchRequest::Create(std::string serverURL, std::string spreadsheetId,
                                                         Engine::Ref<Engine::Component> caller) {
  return Create(std::move(serverURL), std::move(spreadsheetId), std::string(), std::move(caller));
}

std::string RSDFetchRequest::ConstructFetchSheetURL() const {
  return _serverUrl + "getSheets?" +
         Engine::UrlQuery().Add("spreadsheetId", _spreadsheetId).Add("requestData", _requestData).ToString();
}

std::string RSDFetchRequest::ConstructFetchSheetURL(std::string_view sheetName) const {
  return _serverUrl + "getData?" +
         Engine::UrlQuery().Add("spreadsheetId", _spreadsheetId).Add("sheetName", sheetName).ToString();
}

void RSDFetchRequest::SetTimeLimit(std::chrono::milliseconds limit) {
  if (limit <= std::chrono::milliseconds::zero())
    throw std::invalid_argument("RSDFetchRequest: the time limit must be positive");
  timeLimit_ = limit;
}

// Called before anything is sent. https passes, plain http passes just when Http::AllowInsecure()
// permits it, and another or missing scheme is refused and logged.
bool RSDFetchRequest::CheckAddress(std::string_view operation) const {
  const std::string scheme = LowerScheme(_serverUrl);
  if (scheme == "https" || (scheme == "http" && Http::AllowInsecure())) return true;
  Log::Error("[RSDFetchRequest] " + std::string(operation) + " : refused '" + HttpLogUrl(_serverUrl) +
             "': the server address must use https");
  return false;
}

RSDFetchRequestAsync::RSDFetchRequestAsync(std::string serverURL, std::string spreadsheetId, std::string requestData,
                                           Engine::Ref<Engine::Component> caller)
    : RSDFetchRequest(std::move(serverURL), std::move(spreadsheetId), std::move(requestData)),
      _caller(std::move(caller)) {}

bool RSDFetchRequestAsync::Fetch(Completed onCompleted) {
  return Start(ConstructFetchSheetURL(), std::move(onCompleted));
}

bool RSDFetchRequestAsync::FetchSheet(std::string_view sheetName, Completed onCompleted) {
  return Start(ConstructFetchSheetURL(sheetName), std::move(onCompleted));
}

// Returns false on every path, since the outcome is told through the callback alone. A missing
// owner or refused address calls it before Start returns.
bool RSDFetchRequestAsync::Start(std::string url, Completed onCompleted) {
  auto fetch = std::make_shared<AsyncFetch>();
  fetch->url = std::move(url);
  fetch->onCompleted = std::move(onCompleted);
  fetch->limit = TimeLimit();
  if (!_caller) {
    Log::Error("[RSDFetchRequestAsync] RequestCoroutine : a valid owner component must be passed; the fetch failed");
    fetch->Complete(false, kEmptyAnswer);
    return false;
  }
  if (!CheckAddress("RequestCoroutine")) {
    fetch->Complete(false, kEmptyAnswer);
    return false;
  }
  // The routine holds its own reference to the fetch and needs nothing from this request object,
  // which may be destroyed right after the call.
  const Engine::RoutineHandle handle = Engine::StartRoutine(*_caller, RequestRoutine(fetch));
  // An owner that cannot run routines (inactive) refuses the routine before its first step.
  if (!handle && !fetch->completed) fetch->Complete(false, kEmptyAnswer);
  return false;
}

RSDFetchRequestSync::RSDFetchRequestSync(std::string serverURL, std::string spreadsheetId, std::string requestData)
    : RSDFetchRequest(std::move(serverURL), std::move(spreadsheetId), std::move(requestData)) {}

bool RSDFetchRequestSync::Fetch(Completed onCompleted) {
  const bool ok = Send(ConstructFetchSheetURL(), onCompleted);
  if (ok) Log::Info("FetchSheet complete");
  return ok;
}

bool RSDFetchRequestSync::FetchSheet(std::string_view sheetName, Completed onCompleted) {
  return Send(ConstructFetchSheetURL(sheetName), onCompleted);
}

// Works entirely within the call: the callback has run by the time it returns, and the return
// value repeats the success flag given to it.
bool RSDFetchRequestSync::Send(const std::string& url, const Completed& onCompleted) {
  Log::Info("[RSDFetchRequestSync] FetchSheet : '" + HttpLogUrl(url) + "' ...");
  HttpResult result;
  if (!CheckAddress("FetchSheet")) {
    result = HttpResult::Failure(Engine::HttpStatus::ConnectionError, "insecure address refused");
  } else {
    try {
      result = Http::Transport()->Send(HttpRequest::Get(url, TimeLimit()));
    } catch (const std::exception& error) {
      result = HttpResult::Failure(Engine::HttpStatus::ConnectionError, error.what());
    }
  }
  if (!result.Succeeded()) {
    Log::Error("[RSDFetchRequestSync] FetchSheet : Server returned '" + HttpLogPreview(result.error, 200) + "'");
    if (onCompleted) onCompleted(false, kEmptyAnswer);
    return false;
  }
  if (onCompleted) onCompleted(true, result.text);
  return true;
}

}  // namespace Kel::Sheet
