#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Engine {

// Errors of the engine's own making (the rest are the operating system's).
enum class FileSystemError {
  SimulatedCrash = 1,  // a fault injector stopped a write half way, as a crash would
};
const std::error_category& FileSystemCategory();
std::error_code make_error_code(FileSystemError error);

// The outcome of a file operation: success, or the error code and a text for the log line.
class IOResult {
 public:
  IOResult() = default;
  IOResult(std::error_code error, std::string message) : error_(error), message_(std::move(message)) {}

  bool Ok() const { return !error_; }
  explicit operator bool() const { return Ok(); }
  const std::error_code& Error() const { return error_; }
  // "<operation> <path>: <reason>"; empty on success.
  const std::string& Message() const { return message_; }

 private:
  std::error_code error_;
  std::string message_;
};

template <class T>
class IOResultOf : public IOResult {
 public:
  IOResultOf(T value)
      : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor): implicit for `return value;`
  IOResultOf(IOResult failure) : IOResult(std::move(failure)) {}
  const T& Value() const& { return value_; }
  T&& Value() && { return std::move(value_); }

 private:
  T value_{};
};

using Bytes = std::vector<std::uint8_t>;

// True for the errors that mean there is no room left (ENOSPC, EDQUOT).
bool IsDiskFull(const std::error_code& error);

// FlushFolder is the folder flush after an atomic write's rename (the write has then succeeded).
enum class FileOperation { Read, Write, Copy, Move, Delete, CreateDirectories, FlushFolder };

// What a fault injector makes of one operation.
struct FileFault {
  enum class Kind { None, Fail, Torn };
  Kind kind = Kind::None;
  std::error_code error;
  size_t bytesWritten = 0;  // Torn: bytes of the temporary file that reach the disk

  static FileFault None() { return {}; }
  static FileFault Fail(std::error_code error) { return {Kind::Fail, error, 0}; }
  static FileFault DiskFull() { return Fail(std::make_error_code(std::errc::no_space_on_device)); }
  // Only part of the temporary file is written, then the process "crashes" before the rename:
  // the target keeps its old content and the partial temporary file stays behind.
  static FileFault Torn(size_t bytesWritten) {
    return {Kind::Torn, make_error_code(FileSystemError::SimulatedCrash), bytesWritten};
  }
};

using FaultInjector = std::function<FileFault(FileOperation operation, const std::filesystem::path& path)>;

// Whole-file helpers over POSIX calls. Every replacing write is atomic: a temporary file in the
// same folder is written, flushed to disk, renamed over the target, and the folder is flushed, so
// a crash leaves either the old or the new content, never a mix. When only the folder flush fails
// the file has been replaced: the write succeeds and a warning says the rename may not be durable.
class FileSystem {
 public:
  // Reads refuse a file that is itself a symbolic link (the folders on the way may be links).
  static IOResultOf<std::string> ReadAllText(const std::filesystem::path& path);
  static IOResultOf<Bytes> ReadAllBytes(const std::filesystem::path& path);
  // Reads folder/relative, opening each step below `folder` without following a symbolic link,
  // so nothing under the folder can lead out of it, even if links are swapped during the call.
  // A file larger than maxBytes fails with file_too_large before it is read.
  static IOResultOf<std::string> ReadAllTextBelow(const std::filesystem::path& folder,
                                                  const std::filesystem::path& relative, size_t maxBytes = SIZE_MAX);
  static IOResult WriteAllBytesAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  static IOResult WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);

  static bool Exists(const std::filesystem::path& path);
  // Removes a file; a file that is already missing is success.
  static IOResult Delete(const std::filesystem::path& path);
  // Both fail with file_exists when the target exists; neither ever replaces a file.
  static IOResult Copy(const std::filesystem::path& from, const std::filesystem::path& to);
  static IOResult Move(const std::filesystem::path& from, const std::filesystem::path& to);
  static IOResult CreateDirectories(const std::filesystem::path& path);

  // Process-wide test hook, asked before every operation. Null removes it.
  static void SetFaultInjector(FaultInjector injector);
  // Ready-made injectors: the nth matching operation (1-based, counted from installation) gets
  // `fault`; the others pass.
  static FaultInjector FailNth(FileOperation operation, int nth, FileFault fault);
};

}  // namespace Engine

template <>
struct std::is_error_code_enum<Engine::FileSystemError> : std::true_type {};
