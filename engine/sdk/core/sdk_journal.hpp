#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Sdk {

// One entry of the journal: a call made into a stand-in, or a callback it delivered to the game.
// Arguments are kept verbatim so tests can see every id and key handed to an SDK; the journal
// never writes them to the engine log.
struct SdkCall {
  std::uint64_t sequence = 0;  // one numbering across every service, so order between SDKs shows
  std::string service;         // "Mediation", "Consent", ...
  std::string method;          // the call or callback name
  std::vector<std::string> arguments;
  bool isCallback = false;
};

// The shared, thread-safe record of every call and delivered callback of all stand-ins. Log lines
// carry only service and method names: arguments are often keys, unit ids, tokens or device ids.
class SdkJournal {
 public:
  std::uint64_t RecordCall(std::string_view service, std::string_view method, std::vector<std::string> arguments = {});
  std::uint64_t RecordCallback(std::string_view service, std::string_view method,
                               std::vector<std::string> arguments = {});

  std::vector<SdkCall> Entries() const;
  // Calls only (no callbacks), optionally of one service.
  std::vector<SdkCall> Calls(std::string_view service = {}) const;
  int CallCount(std::string_view service, std::string_view method) const;
  int CallbackCount(std::string_view service, std::string_view method) const;
  // The first entry (call or callback) of this service and method; null when there is none.
  std::unique_ptr<SdkCall> First(std::string_view service, std::string_view method) const;
  // Calls made before `sequence` whose arguments contain `text` exactly: what an SDK was handed
  // before a point in time (for example before the consent result was delivered).
  std::vector<SdkCall> CallsWithArgumentBefore(std::string_view text, std::uint64_t sequence) const;
  void Clear();

 private:
  std::uint64_t Record(std::string_view service, std::string_view method, std::vector<std::string> arguments,
                       bool isCallback);

  mutable std::mutex mutex_;
  std::vector<SdkCall> entries_;
  std::uint64_t next_ = 1;
};

}  // namespace Engine::Sdk
