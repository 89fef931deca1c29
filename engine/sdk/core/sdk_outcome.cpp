#include "engine/sdk/core/sdk_outcome.hpp"

namespace Engine::Sdk {

const char* ToString(SdkOutcome::Kind kind) {
  switch (kind) {
    case SdkOutcome::Kind::Success:
      return "success";
    case SdkOutcome::Kind::Error:
      return "error";
    case SdkOutcome::Kind::UserCancel:
      return "userCancel";
    case SdkOutcome::Kind::NeverAnswers:
      return "neverAnswers";
  }
  return "success";
}

// Compares with ToString, so both directions share one spelling. Matching is case-sensitive, and
// `kind` keeps its old value on failure.
bool ParseOutcomeKind(std::string_view text, SdkOutcome::Kind& kind) {
  for (auto candidate : {SdkOutcome::Kind::Success, SdkOutcome::Kind::Error, SdkOutcome::Kind::UserCancel,
                         SdkOutcome::Kind::NeverAnswers}) {
    if (text == ToString(candidate)) {
      kind = candidate;
      return true;
    }
  }
  return false;
}

void OutcomeScript::Push(std::string_view key, SdkOutcome outcome) {
  std::lock_guard lock(mutex_);
  auto it = queued_.find(key);
  if (it == queued_.end()) it = queued_.emplace(std::string(key), std::deque<SdkOutcome>{}).first;
  it->second.push_back(std::move(outcome));
}

void OutcomeScript::SetStanding(std::string_view key, SdkOutcome outcome) {
  std::lock_guard lock(mutex_);
  standing_.insert_or_assign(std::string(key), std::move(outcome));
}

SdkOutcome OutcomeScript::Next(std::string_view key, const SdkOutcome& fallback) {
  std::lock_guard lock(mutex_);
  // A drained queue stays in the map, so it must be checked for emptiness before front(). With A
  // and B pushed, three calls give A, B, then the standing outcome or fallback.
  if (auto it = queued_.find(key); it != queued_.end() && !it->second.empty()) {
    SdkOutcome next = std::move(it->second.front());
    it->second.pop_front();
    return next;
  }
  if (auto it = standing_.find(key); it != standing_.end()) return it->second;
  return fallback;
}

int OutcomeScript::Pending(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = queued_.find(key);
  return it == queued_.end() ? 0 : static_cast<int>(it->second.size());
}

void OutcomeScript::Clear() {
  std::lock_guard lock(mutex_);
  queued_.clear();
  standing_.clear();
}

}  // namespace Engine::Sdk
