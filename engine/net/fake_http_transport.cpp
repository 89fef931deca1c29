/*
 * Answers HTTP requests from scripted rules instead of a network. Both send paths validate the
 * request, then go through Resolve, which records it, picks a rule under the mutex and computes
 * the answer at once. Send hands that answer straight back, while SendAsync parks it in a Pending
 * that Tick carries through MainThreadQueue until its frames are used up. Held entries are not
 * posted until Release does so. The posted steps own their Pending and not the fake, so they can
 * still run after it is destroyed.
 */
#include "engine/net/fake_http_transport.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/main_thread.hpp"

namespace Engine {

// The answer is already stored here when the send returns; only its delivery waits. state is
// shared with the caller's HttpOperation, which is how a Cancel reaches the posted steps.
struct FakeHttpTransport::Pending {
  std::shared_ptr<HttpOperationState> state;
  HttpCallback callback;
  HttpResult result;
  int framesLeft = 1;
  bool held = false;
};

FakeHttpTransport::Rule& FakeHttpTransport::Rule::Reply(HttpResult result) {
  handler_ = [result = std::move(result)](const HttpRequest&) { return result; };
  return *this;
}

FakeHttpTransport::Rule& FakeHttpTransport::Rule::Reply(Handler handler) {
  handler_ = std::move(handler);
  return *this;
}

FakeHttpTransport::Rule& FakeHttpTransport::Rule::AfterFrames(int frames) {
  if (frames < 1) throw std::invalid_argument("AfterFrames needs at least one frame");
  frames_ = frames;
  return *this;
}

FakeHttpTransport::Rule& FakeHttpTransport::Rule::Hold() {
  hold_ = true;
  return *this;
}

FakeHttpTransport::FakeHttpTransport()
    : fallback_(HttpResult::Failure(HttpStatus::ConnectionError, "FakeHttpTransport: no route")) {}

FakeHttpTransport::~FakeHttpTransport() = default;

FakeHttpTransport::Rule& FakeHttpTransport::When(HttpMethod method, std::string urlPrefix) {
  std::lock_guard lock(mutex_);
  auto rule = std::make_unique<Rule>();
  rule->method_ = method;
  rule->urlPrefix_ = std::move(urlPrefix);
  rule->handler_ = [](const HttpRequest&) { return HttpResult::Ok({}); };
  rules_.push_back(std::move(rule));
  // The heap-allocated rule does not move when more rules are added, so the caller can keep
  // chaining on this reference.
  return *rules_.back();
}

FakeHttpTransport::Rule& FakeHttpTransport::WhenAny(std::string urlPrefix) {
  auto& rule = When(HttpMethod::Get, std::move(urlPrefix));
  std::lock_guard lock(mutex_);
  // An empty method_ makes Resolve skip the method test, so the Get passed above is only a
  // placeholder.
  rule.method_.reset();
  return rule;
}

void FakeHttpTransport::SetFallback(HttpResult result) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(result);
}

FakeHttpTransport::Resolved FakeHttpTransport::Resolve(const HttpRequest& request) {
  Handler handler;
  Resolved resolved;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Newest first: with prefixes "/a" and then "/a/b" added, "/a/b/c" gets the second rule and
    // "/a/x" the first.
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
      const Rule& rule = **it;
      if (rule.method_ && *rule.method_ != request.method) continue;
      if (!request.url.starts_with(rule.urlPrefix_)) continue;
      handler = rule.handler_;
      resolved.frames = rule.frames_;
      resolved.hold = rule.hold_;
      break;
    }
    if (!handler) resolved.result = fallback_;
  }
  // The handler runs outside the lock so it may inspect the fake.
  if (handler) resolved.result = handler(request);
  return resolved;
}

HttpResult FakeHttpTransport::Send(const HttpRequest& request) {
  ValidateHttpRequest(request);
  Resolved resolved = Resolve(request);
  if (resolved.hold)
    return HttpResult::Failure(HttpStatus::ConnectionError,
                               "timed out after " + std::to_string(request.timeout.count()) + " ms");
  return std::move(resolved.result);
}

HttpOperation FakeHttpTransport::SendAsync(HttpRequest request, HttpCallback onComplete) {
  ValidateHttpRequest(request);
  Resolved resolved = Resolve(request);
  auto pending = std::make_shared<Pending>();
  pending->state = std::make_shared<HttpOperationState>();
  pending->callback = std::move(onComplete);
  pending->result = std::move(resolved.result);
  pending->framesLeft = resolved.frames;
  pending->held = resolved.hold;
  HttpOperation operation(pending->state);
  {
    std::lock_guard lock(mutex_);
    // Finished or cancelled entries stay in the list until the next asynchronous send removes
    // them, which is why Release and PendingCount filter by state.
    std::erase_if(pending_, [](const auto& p) { return p->state->Done() || p->state->Canceled(); });
    pending_.push_back(pending);
  }
  if (!pending->held) Tick(pending);
  return operation;
}

void FakeHttpTransport::Tick(std::shared_ptr<Pending> pending) {
  // Each posted step runs in one Drain; reposting from inside a Drain lands in the next one.
  MainThreadQueue::Post([pending]() mutable {
    if (pending->state->Canceled()) return;
    // With AfterFrames(3) the count goes from 3 to 2, then to 1, reposting each time, and reaches
    // 0 in the third Drain.
    if (--pending->framesLeft > 0) {
      Tick(std::move(pending));
      return;
    }
    // Done is set first, so a callback asking IsPending or PendingCount no longer sees its own
    // request.
    pending->state->MarkDone();
    auto callback = std::move(pending->callback);
    if (callback) callback(std::move(pending->result));
  });
}

int FakeHttpTransport::Release() {
  std::vector<std::shared_ptr<Pending>> released;
  {
    std::lock_guard lock(mutex_);
    for (auto& p : pending_) {
      if (p->held && !p->state->Canceled() && !p->state->Done()) {
        // Clearing held keeps a second Release from posting the entry twice; the count of 1
        // replaces any AfterFrames delay.
        p->held = false;
        p->framesLeft = 1;
        released.push_back(p);
      }
    }
  }
  for (auto& p : released) Tick(p);
  return static_cast<int>(released.size());
}

int FakeHttpTransport::PendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                        [](const auto& p) { return !p->state->Done() && !p->state->Canceled(); }));
}

std::vector<HttpRequest> FakeHttpTransport::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t FakeHttpTransport::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::optional<HttpRequest> FakeHttpTransport::LastRequest() const {
  std::lock_guard lock(mutex_);
  if (requests_.empty()) return std::nullopt;
  return requests_.back();
}

void FakeHttpTransport::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace Engine
