#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// One event parameter: a name with a text or a 64-bit floating-point value, in the order given.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
  bool operator==(const AnalyticsParameter&) const = default;
};

// The analytics platform's event log and user id.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
  virtual void SetUserId(std::string_view userId) = 0;
};

struct LoggedEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

// Records every event with its parameters (journal arguments: the name, then "name=value" per
// parameter) and the user id.
class FakeAnalytics final : public StandIn, public IAnalytics {
 public:
  explicit FakeAnalytics(SdkContext context) : StandIn("Analytics", std::move(context)) {}
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;
  void SetUserId(std::string_view userId) override;

  std::vector<LoggedEvent> Events() const;
  std::vector<LoggedEvent> Events(std::string_view name) const;
  std::string UserId() const;

 private:
  mutable std::mutex mutex_;
  std::vector<LoggedEvent> events_;
  std::string userId_;
};

struct TokenReceivedEventArgs {
  std::string token;  // never logged
};
struct MessageReceivedEventArgs {
  std::string from;  // the sender
  std::string messageId;
  std::vector<std::pair<std::string, std::string>> data;
};

// The analytics platform's push messaging: the registration token and incoming messages, raised
// on the main thread to handlers in subscription order.
class IPushMessaging {
 public:
  virtual ~IPushMessaging() = default;
  virtual Event<const TokenReceivedEventArgs&>& TokenReceived() = 0;
  virtual Event<const MessageReceivedEventArgs&>& MessageReceived() = 0;
};

// Tests (or a scenario) hand out a token or a message; it is raised on the main thread through
// the dispatcher. The token is journaled and logged without its text.
class FakePushMessaging final : public StandIn, public IPushMessaging {
 public:
  explicit FakePushMessaging(SdkContext context) : StandIn("Push", std::move(context)) {}
  Event<const TokenReceivedEventArgs&>& TokenReceived() override { return tokenReceived_; }
  Event<const MessageReceivedEventArgs&>& MessageReceived() override { return messageReceived_; }

  void DeliverToken(std::string token, int delayFrames = 0);
  void DeliverMessage(MessageReceivedEventArgs message, int delayFrames = 0);

 private:
  Event<const TokenReceivedEventArgs&> tokenReceived_;
  Event<const MessageReceivedEventArgs&> messageReceived_;
};

}  // namespace Engine::Sdk
