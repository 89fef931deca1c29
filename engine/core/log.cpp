/*
 * Sends each log line to the sinks that should see it. The level helpers all go through
 * Log::Write, which builds one LogEntry, picks its targets under the state mutex and calls them
 * after releasing it. Switches and sink lists live in one process-wide LogState, and the setters
 * change it under that same mutex. CaptureLogSink has a mutex of its own, because Write can reach
 * one sink from several threads at once.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace Engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = true;
  LogLevel minimum = LogLevel::Info;
  bool console = true;
  // Stays allocated while `console` is false; the flag alone decides whether Write adds it to the
  // targets.
  std::shared_ptr<ConsoleLogSink> consoleSink = std::make_shared<ConsoleLogSink>();
  std::vector<std::shared_ptr<ILogSink>> sinks;
  std::vector<std::shared_ptr<ILogSink>> captureSinks;
};

// Built on first use, which C++ makes thread-safe, so a log call from another static's constructor
// finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "[debug] ";
    case LogLevel::Info:
      return "[info] ";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
    case LogLevel::Exception:
      return "[exception] ";
  }
  return "";
}

}  // namespace

void ConsoleLogSink::Write(const LogEntry& entry) {
  // The message is an argument and never the format string, so a % in it prints as it is.
  std::fprintf(stderr, "%s%s\n", Prefix(entry.level), entry.message.c_str());
}

void CaptureLogSink::Write(const LogEntry& entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> CaptureLogSink::Messages(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == level) out.push_back(e.message);
  return out;
}

// An empty fragment matches any entry, so it gives false only when nothing has been captured.
bool CaptureLogSink::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.message.find(fragment) != std::string::npos;
  });
}

size_t CaptureLogSink::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void CaptureLogSink::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Exception(std::string_view message) { Write(LogLevel::Exception, message); }
void Log::Exception(const std::exception& error) { Write(LogLevel::Exception, error.what()); }
void Log::Exception(const std::exception_ptr& error) { Write(LogLevel::Exception, Describe(error)); }

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  // These shared copies keep each sink alive through its call even if RemoveSink runs meanwhile,
  // so a removed sink may still receive a line already in flight.
  std::vector<std::shared_ptr<ILogSink>> targets;
  LogEntry entry{level, std::string(message)};
  {
    std::lock_guard lock(s.mutex);
    // Taken before the filter, so capture sinks get lines that the switch or the level holds back.
    // With the minimum at Info (0), a Debug line (-1) stops here, while a Warning (1) goes on to
    // the console and then the other sinks.
    targets = s.captureSinks;
    if (s.enabled && level >= s.minimum) {
      if (s.console) targets.push_back(s.consoleSink);
      targets.insert(targets.end(), s.sinks.begin(), s.sinks.end());
    }
  }
  // Sinks are called outside the lock so a sink may log or change sinks without deadlock.
  for (auto& sink : targets) sink->Write(entry);
}

void Log::SetEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().enabled = enabled;
}

bool Log::Enabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

LogLevel Log::MinimumLevel() {
  std::lock_guard lock(State().mutex);
  return State().minimum;
}

void Log::AddSink(std::shared_ptr<ILogSink> sink) {
  std::lock_guard lock(State().mutex);
  State().sinks.push_back(std::move(sink));
}

void Log::AddCaptureSink(std::shared_ptr<ILogSink> sink) {
  std::lock_guard lock(State().mutex);
  State().captureSinks.push_back(std::move(sink));
}

// Drops every registration of this sink from both lists, matching by pointer; an unregistered sink
// changes nothing. The console sink is in neither list and is controlled by SetConsoleOutput.
void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  std::erase(s.sinks, sink);
  std::erase(s.captureSinks, sink);
}

void Log::ResetToDefaults() {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  s.enabled = true;
  s.minimum = LogLevel::Info;
  s.console = true;
  s.sinks.clear();
  s.captureSinks.clear();
}

void Log::SetConsoleOutput(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}

std::string Log::Describe(const std::exception_ptr& error) {
  if (!error) return "(no exception)";
  try {
    // An exception_ptr gives no direct access to what it holds, so it is rethrown and caught here
    // to reach what().
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

std::string Log::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed: without the cast, bytes from 0x80 up could turn negative and be
    // escaped, whereas now UTF-8 text passes unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      // One hex digit per half byte: 0x1B gives 1 and B, written as \x1B.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace Engine
