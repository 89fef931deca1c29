#pragma once
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// A handle on an object of the Android runtime; only the bridge that made it reads it.
struct JavaObject {
  std::uint64_t id = 0;
  std::string className;
  explicit operator bool() const { return id != 0; }
};

// What passes through the bridge: nothing, text, a number, a flag or an object.
using JavaValue = std::variant<std::monostate, std::string, std::int64_t, bool, JavaObject>;

// Thrown by every call of a bridge to an Android runtime that is not there, as the runtime's own
// calls throw when it is missing. Callers are written to fall through to their next source.
class AndroidBridgeUnavailableException : public std::runtime_error {
 public:
  explicit AndroidBridgeUnavailableException(std::string_view call);
};

// The engine's bridge to the Android runtime: the current activity of the player, and static and
// instance calls by name.
class IAndroidBridge {
 public:
  virtual ~IAndroidBridge() = default;
  virtual JavaObject CurrentActivity() = 0;
  virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                               const std::vector<JavaValue>& arguments) = 0;
  virtual JavaValue Call(const JavaObject& target, std::string_view method,
                         const std::vector<JavaValue>& arguments) = 0;
};

// The default bridge: there is no Android runtime in this process, so every call throws.
class AbsentAndroidBridge final : public IAndroidBridge {
 public:
  JavaObject CurrentActivity() override;
  JavaValue CallStatic(std::string_view className, std::string_view method,
                       const std::vector<JavaValue>& arguments) override;
  JavaValue Call(const JavaObject& target, std::string_view method, const std::vector<JavaValue>& arguments) override;
};

// A scriptable bridge for tests: answers registered per "Class.method" (static) or
// "Class#method" (instance, by the target's class name); a call with no answer, or one scripted to
// fail, throws AndroidBridgeUnavailableException. Calls are journaled with their arguments.
class FakeAndroidBridge final : public StandIn, public IAndroidBridge {
 public:
  explicit FakeAndroidBridge(SdkContext context) : StandIn("Android", std::move(context)) {}
  JavaObject CurrentActivity() override;
  JavaValue CallStatic(std::string_view className, std::string_view method,
                       const std::vector<JavaValue>& arguments) override;
  JavaValue Call(const JavaObject& target, std::string_view method, const std::vector<JavaValue>& arguments) override;

  // A new object handle of this class (for answers that return objects).
  JavaObject NewObject(std::string className);
  void SetActivity(JavaObject activity);
  void AnswerStatic(std::string_view className, std::string_view method, JavaValue value);
  void AnswerCall(std::string_view className, std::string_view method, JavaValue value);
  void FailStatic(std::string_view className, std::string_view method);

 private:
  JavaValue Lookup(const std::string& key);

  std::mutex mutex_;
  JavaObject activity_;
  std::uint64_t nextId_ = 1;
  std::map<std::string, JavaValue> answers_;
  std::set<std::string> failing_;
};

}  // namespace Engine::Sdk
