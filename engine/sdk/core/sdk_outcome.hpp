#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Engine::Sdk {

// What a stand-in answers to one call. `code` and `message` are the SDK's own error code and text
// (for Error); `delayFrames` holds the answer back that many frames after the next one.
// NeverAnswers records the call and delivers nothing, so a caller's own time-out can be tested.
struct SdkOutcome {
  enum class Kind { Success, Error, UserCancel, NeverAnswers };
  Kind kind = Kind::Success;
  int code = 0;
  std::string message;
  int delayFrames = 0;
  // Extra value of a success where the call returns one (an availability, a referrer text...).
  std::string value;

  static SdkOutcome Success(std::string value = {}) { return {Kind::Success, 0, {}, 0, std::move(value)}; }
  static SdkOutcome Error(int code, std::string message = {}) { return {Kind::Error, code, std::move(message), 0, {}}; }
  static SdkOutcome UserCancel() { return {Kind::UserCancel, 0, {}, 0, {}}; }
  static SdkOutcome NeverAnswers() { return {Kind::NeverAnswers, 0, {}, 0, {}}; }
  SdkOutcome After(int frames) const {
    SdkOutcome copy = *this;
    copy.delayFrames = frames;
    return copy;
  }
};

const char* ToString(SdkOutcome::Kind kind);
// "success", "error", "userCancel", "neverAnswers"; false for anything else.
bool ParseOutcomeKind(std::string_view text, SdkOutcome::Kind& kind);

// Queues of one-shot outcomes per call key (for example "Load:Interstitial"), taken in order.
// A key with nothing queued answers with the caller's fallback, or with the key's standing
// outcome when one is set. Thread-safe.
class OutcomeScript {
 public:
  void Push(std::string_view key, SdkOutcome outcome);
  // The answer for every later call of this key once its queue is empty.
  void SetStanding(std::string_view key, SdkOutcome outcome);
  SdkOutcome Next(std::string_view key, const SdkOutcome& fallback);
  int Pending(std::string_view key) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<SdkOutcome>, std::less<>> queued_;
  std::map<std::string, SdkOutcome, std::less<>> standing_;
};

}  // namespace Engine::Sdk
