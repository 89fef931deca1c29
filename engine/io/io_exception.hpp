#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/io/file_system.hpp"

namespace Engine {

// A failed file or storage operation. Carries the operating system's (or the engine's) error code
// so callers can tell a full disk from other failures, optionally the platform's numeric result
// code, and the operation that failed, which stands in for a stack trace in log lines.
class IOException : public std::runtime_error {
 public:
  IOException(std::error_code code, const std::string& message, std::string operation = {})
      : std::runtime_error(message), code_(code), operation_(std::move(operation)) {}
  IOException(const std::string& message, std::error_code code) : IOException(code, message) {}
  explicit IOException(const IOResult& failure) : IOException(failure.Error(), failure.Message()) {}
  // A failure known only by the platform's numeric result code.
  IOException(const std::string& message, std::uint32_t resultCode)
      : std::runtime_error(message), resultCode_(resultCode) {}

  const std::error_code& Code() const noexcept { return code_; }
  // The platform result code when one was given, else 0 (then Code() tells).
  std::uint32_t ResultCode() const noexcept { return resultCode_; }
  // "at <operation>", or empty when the thrower did not say.
  std::string StackTrace() const { return operation_.empty() ? std::string() : "at " + operation_; }

 private:
  std::error_code code_;
  std::uint32_t resultCode_ = 0;
  std::string operation_;
};

// Why a stored object graph could not be read back.
enum class SaveFormatError {
  Truncated = 1,      // the data ends inside a value
  Malformed = 2,      // a byte that no writer produces, an unknown member, trailing data
  LimitExceeded = 3,  // a length, count, rank or nesting depth beyond what the data can hold
};
const std::error_category& SaveFormatCategory();
std::error_code make_error_code(SaveFormatError error);

// A read that found bytes it cannot take as the expected layout. An IOException, because to the
// save layer a damaged file is a failed read like any other.
class SaveFormatException : public IOException {
 public:
  SaveFormatException(SaveFormatError error, const std::string& message)
      : IOException(make_error_code(error), message, "Engine::SaveFormat::Read") {}
};

}  // namespace Engine

template <>
struct std::is_error_code_enum<Engine::SaveFormatError> : std::true_type {};
