/*
 * Keeps an in-memory history of SDK calls and callbacks. Both go through Record, which numbers and
 * stores an entry under one lock, so the entries stand in sequence order. The queries scan them
 * under the same lock and hand out copies, which stay valid after later recording or Clear.
 */
#include "engine/sdk/core/sdk_journal.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace Engine::Sdk {

std::uint64_t SdkJournal::Record(std::string_view service, std::string_view method, std::vector<std::string> arguments,
                                 bool isCallback) {
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(mutex_);
    // Numbering and storing in separate locks could let two threads store their entries out of
    // order.
    sequence = next_++;
    entries_.push_back({sequence, std::string(service), std::string(method), std::move(arguments), isCallback});
  }
  // Names only: arguments may be secrets or personal ids.
  Log::Info(std::string("[Sdk] ") + (isCallback ? "callback " : "") + std::string(service) + "." + std::string(method));
  return sequence;
}

std::uint64_t SdkJournal::RecordCall(std::string_view service, std::string_view method,
                                     std::vector<std::string> arguments) {
  return Record(service, method, std::move(arguments), false);
}

std::uint64_t SdkJournal::RecordCallback(std::string_view service, std::string_view method,
                                         std::vector<std::string> arguments) {
  return Record(service, method, std::move(arguments), true);
}

std::vector<SdkCall> SdkJournal::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<SdkCall> SdkJournal::Calls(std::string_view service) const {
  std::lock_guard lock(mutex_);
  std::vector<SdkCall> out;
  for (const auto& entry : entries_) {
    // An empty service selects the calls of every service; CallCount and CallbackCount have no
    // such wildcard.
    if (!entry.isCallback && (service.empty() || entry.service == service)) out.push_back(entry);
  }
  return out;
}

int SdkJournal::CallCount(std::string_view service, std::string_view method) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const SdkCall& entry) {
    return !entry.isCallback && entry.service == service && entry.method == method;
  }));
}

int SdkJournal::CallbackCount(std::string_view service, std::string_view method) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const SdkCall& entry) {
    return entry.isCallback && entry.service == service && entry.method == method;
  }));
}

// Unlike the counts, this matches calls and callbacks alike, and gives null when nothing matches.
std::unique_ptr<SdkCall> SdkJournal::First(std::string_view service, std::string_view method) const {
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    if (entry.service == service && entry.method == method) return std::make_unique<SdkCall>(entry);
  }
  return nullptr;
}

std::vector<SdkCall> SdkJournal::CallsWithArgumentBefore(std::string_view text, std::uint64_t sequence) const {
  std::lock_guard lock(mutex_);
  std::vector<SdkCall> out;
  for (const auto& entry : entries_) {
    // Strictly before: with sequence 5, entries 3 and 4 qualify and 5 does not.
    if (entry.isCallback || entry.sequence >= sequence) continue;
    // Compares whole arguments, so "7" does not find "id=7".
    if (std::find(entry.arguments.begin(), entry.arguments.end(), text) != entry.arguments.end()) {
      out.push_back(entry);
    }
  }
  return out;
}

void SdkJournal::Clear() {
  std::lock_guard lock(mutex_);
  // next_ is left alone, so new entries keep higher numbers than any sequence a caller remembered.
  entries_.clear();
}

}  // namespace Engine::Sdk
