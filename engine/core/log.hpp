#pragma once
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Debug lies below the default minimum (Info): developer traces reach capture sinks only unless
// the minimum is lowered.
enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Writes lines to stderr with a level prefix.
class ConsoleLogSink final : public ILogSink {
 public:
  void Write(const LogEntry& entry) override;
};

// Keeps every line it sees; tests read it. Registered as a capture sink it sees lines even while
// output is switched off, because tests must check what the game would have logged.
class CaptureLogSink final : public ILogSink {
 public:
  void Write(const LogEntry& entry) override;
  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Messages(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

// The engine log. Thread-safe: workers may log. Output sinks obey the enable switch and the level
// filter; capture sinks see everything.
class Log {
 public:
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Exception(std::string_view message);
  static void Exception(const std::exception& error);
  static void Exception(const std::exception_ptr& error);
  static void Write(LogLevel level, std::string_view message);

  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();

  static void AddSink(std::shared_ptr<ILogSink> sink);
  static void AddCaptureSink(std::shared_ptr<ILogSink> sink);
  static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
  // Back to the start-up state: enabled, level Info, one console sink, no capture sinks.
  static void ResetToDefaults();
  // Removes the console sink (tests keep their output quiet but still capture).
  static void SetConsoleOutput(bool on);

  // Text of an exception_ptr, for log lines and tests.
  static std::string Describe(const std::exception_ptr& error);
  // A caller's text (a path, a name) made safe to put in a log line: control characters are
  // written as \n, \r, \t or \xHH, so such a text cannot end the line or fake another one.
  static std::string Escape(std::string_view text);
};

}  // namespace Engine
