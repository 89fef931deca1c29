/*
 * Keeps logged events and the user id in memory, and raises push events on request. A logging call
 * first goes to the journal through Record, as text, then under mutex_ into typed storage. The
 * getters return copies made under the same lock, so a caller's list is a snapshot that later
 * calls do not alter.
 */
#include "engine/sdk/analytics/analytics.hpp"

#include <charconv>

namespace Engine::Sdk {
namespace {
std::string Text(const std::variant<std::string, double>& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  // to_chars ignores the locale and writes the shortest text that reads back as the same double:
  // 3.0 gives "3" and 0.5 gives "0.5".
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), std::get<double>(value));
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

void FakeAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  std::vector<std::string> arguments{std::string(name)};
  for (const auto& parameter : parameters) arguments.push_back(parameter.name + "=" + Text(parameter.value));
  Record("LogEvent", std::move(arguments));
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(name), parameters});
}

void FakeAnalytics::SetUserId(std::string_view userId) {
  Record("SetUserId", {std::string(userId)});
  std::lock_guard lock(mutex_);
  userId_ = userId;
}

std::vector<LoggedEvent> FakeAnalytics::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<LoggedEvent> FakeAnalytics::Events(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::vector<LoggedEvent> out;
  for (const auto& event : events_) {
    if (event.name == name) out.push_back(event);
  }
  return out;
}

std::string FakeAnalytics::UserId() const {
  std::lock_guard lock(mutex_);
  return userId_;
}

void FakePushMessaging::DeliverToken(std::string token, int delayFrames) {
  Deliver("TokenReceived",
          [this, token]() {
            // Built when the delivery runs, so handlers get a reference that is valid only during
            // the raise.
            const TokenReceivedEventArgs args{token};
            tokenReceived_.Raise(args);
          },
          delayFrames, {token});
}

void FakePushMessaging::DeliverMessage(MessageReceivedEventArgs message, int delayFrames) {
  // Copied out before the lambda moves message away. The data pairs are left out of the journal
  // arguments.
  std::vector<std::string> arguments{message.from, message.messageId};
  Deliver(
      "MessageReceived", [this, message = std::move(message)]() { messageReceived_.Raise(message); }, delayFrames,
      std::move(arguments));
}

}  // namespace Engine::Sdk
