#include "engine/sdk/android/android_bridge.hpp"

namespace Engine::Sdk {
namespace {
// An object is shown by its class name only, so two objects of one class look the same in the
// recorded arguments.
std::string ArgumentText(const JavaValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* object = std::get_if<JavaObject>(&value)) return "object:" + object->className;
  return "null";
}

// The call key comes first: key "A.b" with arguments 5 and true gives {"A.b", "5", "true"}.
std::vector<std::string> Arguments(std::string first, const std::vector<JavaValue>& arguments) {
  std::vector<std::string> out{std::move(first)};
  for (const auto& argument : arguments) out.push_back(ArgumentText(argument));
  return out;
}
}  // namespace

AndroidBridgeUnavailableException::AndroidBridgeUnavailableException(std::string_view call)
    : std::runtime_error("Android runtime not available: " + std::string(call)) {}

JavaObject AbsentAndroidBridge::CurrentActivity() { throw AndroidBridgeUnavailableException("currentActivity"); }

JavaValue AbsentAndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                          const std::vector<JavaValue>&) {
  throw AndroidBridgeUnavailableException(std::string(className) + "." + std::string(method));
}

JavaValue AbsentAndroidBridge::Call(const JavaObject& target, std::string_view method, const std::vector<JavaValue>&) {
  throw AndroidBridgeUnavailableException(target.className + "#" + std::string(method));
}

JavaObject FakeAndroidBridge::CurrentActivity() {
  // Recorded before the activity is checked, so a call that throws is still in the record.
  Record("CurrentActivity");
  std::lock_guard lock(mutex_);
  if (!activity_) throw AndroidBridgeUnavailableException("currentActivity");
  return activity_;
}

JavaValue FakeAndroidBridge::Lookup(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = answers_.find(key);
  // A failure mark wins over a stored answer. A key that was never scripted throws as well, so a
  // forgotten answer surfaces as an unavailable runtime and not as a null value.
  if (it == answers_.end() || failing_.count(key) != 0) throw AndroidBridgeUnavailableException(key);
  return it->second;
}

JavaValue FakeAndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                        const std::vector<JavaValue>& arguments) {
  const std::string key = std::string(className) + "." + std::string(method);
  Record("CallStatic", Arguments(key, arguments));
  return Lookup(key);
}

JavaValue FakeAndroidBridge::Call(const JavaObject& target, std::string_view method,
                                  const std::vector<JavaValue>& arguments) {
  // Built from the target's class and not its id, so all objects of a class share one answer per
  // method.
  const std::string key = target.className + "#" + std::string(method);
  Record("Call", Arguments(key, arguments));
  return Lookup(key);
}

JavaObject FakeAndroidBridge::NewObject(std::string className) {
  std::lock_guard lock(mutex_);
  // The counter advances under the lock, so concurrent callers get different ids.
  return JavaObject{nextId_++, std::move(className)};
}

void FakeAndroidBridge::SetActivity(JavaObject activity) {
  std::lock_guard lock(mutex_);
  activity_ = std::move(activity);
}

void FakeAndroidBridge::AnswerStatic(std::string_view className, std::string_view method, JavaValue value) {
  std::lock_guard lock(mutex_);
  const std::string key = std::string(className) + "." + std::string(method);
  // Lifts an earlier FailStatic for this key, otherwise Lookup would go on throwing despite the
  // new answer.
  failing_.erase(key);
  answers_.insert_or_assign(key, std::move(value));
}

void FakeAndroidBridge::AnswerCall(std::string_view className, std::string_view method, JavaValue value) {
  std::lock_guard lock(mutex_);
  answers_.insert_or_assign(std::string(className) + "#" + std::string(method), std::move(value));
}

void FakeAndroidBridge::FailStatic(std::string_view className, std::string_view method) {
  std::lock_guard lock(mutex_);
  // A stored answer is kept but hidden by the mark, and calls throw until AnswerStatic is used for
  // the same key.
  failing_.insert(std::string(className) + "." + std::string(method));
}

}  // namespace Engine::Sdk
