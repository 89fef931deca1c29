#include "engine/io/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/log.hpp"

namespace Engine {
namespace fs = std::filesystem;

namespace {

class FileSystemCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "engine.filesystem"; }
  std::string message(int value) const override {
    switch (static_cast<FileSystemError>(value)) {
      case FileSystemError::SimulatedCrash:
        return "simulated crash during write";
    }
    return "unknown file system error";
  }
};

struct InjectorState {
  std::mutex mutex;
  FaultInjector injector;
};

InjectorState& Injector() {
  static InjectorState state;
  return state;
}

FileFault AskInjector(FileOperation operation, const fs::path& path) {
  FaultInjector injector;
  {
    std::lock_guard lock(Injector().mutex);
    injector = Injector().injector;
  }
  return injector ? injector(operation, path) : FileFault::None();
}

std::error_code LastError() { return {errno, std::generic_category()}; }

IOResult Failure(std::string_view operation, const fs::path& path, std::error_code error) {
  return IOResult(error, std::string(operation) + " " + path.string() + ": " + error.message());
}

// Closes a descriptor once, whatever path the function leaves by.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now and reports the result: close can be where a delayed write error shows up.
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool WriteFully(int fd, const std::uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Opening with O_NOFOLLOW fails with ELOOP on a link; the log line says what that means.
IOResult OpenFailure(const fs::path& path, std::error_code error) {
  if (error == std::errc::too_many_symbolic_link_levels)
    return IOResult(error, "open " + path.string() + ": a symbolic link, refused");
  return Failure("open", path, error);
}

template <class Container>
IOResultOf<Container> ReadOpened(Descriptor& fd, const fs::path& path, size_t maxBytes = SIZE_MAX) {
  // A missing file is reported as such before the fault injector is asked, so a caller that
  // treats "absent" as "start afresh" sees the same absence whether or not faults are injected.
  if (!fd.Valid()) return IOResultOf<Container>(OpenFailure(path, LastError()));
  if (const auto fault = AskInjector(FileOperation::Read, path); fault.kind != FileFault::Kind::None)
    return IOResultOf<Container>(Failure("read", path, fault.error));
  Container data;
  struct stat info {};
  const bool regular = ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode);
  const auto tooLarge = [&] {
    return IOResultOf<Container>(Failure("read", path, std::make_error_code(std::errc::file_too_large)));
  };
  if (regular && static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  // One byte more than the stated size, so a file that grew since fstat is noticed; a regular
  // file returns fewer bytes than asked only at its end, which spares the extra read of EOF.
  data.resize(regular ? static_cast<size_t>(info.st_size) + 1 : 65536);
  size_t total = 0;
  for (;;) {
    if (total == data.size()) data.resize(data.size() * 2);
    const size_t wanted = data.size() - total;
    const ssize_t got = ::read(fd.Get(), data.data() + total, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      return IOResultOf<Container>(Failure("read", path, LastError()));
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
    if (total > maxBytes) return tooLarge();
    if (regular && static_cast<size_t>(got) < wanted) break;
  }
  data.resize(total);
  return data;
}

template <class Container>
IOResultOf<Container> ReadWhole(const fs::path& path) {
  // The file itself must not be a link: a link placed in the data folder would read (and, through
  // copies, spread) a file from anywhere.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  return ReadOpened<Container>(fd, path);
}

std::atomic<unsigned> tempCounter{0};

}  // namespace

const std::error_category& FileSystemCategory() {
  static FileSystemCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileSystemError error) { return {static_cast<int>(error), FileSystemCategory()}; }

bool IsDiskFull(const std::error_code& error) {
  return error == std::errc::no_space_on_device ||
         (error.value() == EDQUOT &&
          (error.category() == std::generic_category() || error.category() == std::system_category()));
}

IOResultOf<std::string> FileSystem::ReadAllText(const fs::path& path) { return ReadWhole<std::string>(path); }
IOResultOf<Bytes> FileSystem::ReadAllBytes(const fs::path& path) { return ReadWhole<Bytes>(path); }

IOResultOf<std::string> FileSystem::ReadAllTextBelow(const fs::path& folder, const fs::path& relative,
                                                     size_t maxBytes) {
  const fs::path shown = folder / relative;
  std::vector<fs::path> steps;
  for (const auto& step : relative.relative_path())
    if (!step.empty() && step != ".") steps.push_back(step);
  if (steps.empty() || relative.is_absolute() || relative.has_root_path() ||
      std::find(steps.begin(), steps.end(), fs::path("..")) != steps.end())
    return IOResultOf<std::string>(Failure("open", shown, std::make_error_code(std::errc::invalid_argument)));
  auto dir = std::make_unique<Descriptor>(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; i + 1 < steps.size() && dir->Valid(); ++i)
    dir = std::make_unique<Descriptor>(
        ::openat(dir->Get(), steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir->Valid()) return IOResultOf<std::string>(OpenFailure(shown, LastError()));
  Descriptor fd(::openat(dir->Get(), steps.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  return ReadOpened<std::string>(fd, shown, maxBytes);
}

IOResult FileSystem::WriteAllTextAtomic(const fs::path& path, std::string_view text) {
  return WriteAllBytesAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

IOResult FileSystem::WriteAllBytesAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const FileFault fault = AskInjector(FileOperation::Write, path);
  if (fault.kind == FileFault::Kind::Fail) return Failure("write", path, fault.error);

  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // A name of its own per write, so two writers of one file never share a temporary file.
  const fs::path temp = folder / (path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                  std::to_string(tempCounter++) + ".tmp");
  Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!fd.Valid()) return Failure("create", temp, LastError());

  if (fault.kind == FileFault::Kind::Torn) {
    // The crash: part of the data is on disk, nothing is renamed or cleaned up.
    WriteFully(fd.Get(), bytes.data(), std::min(fault.bytesWritten, bytes.size()));
    return Failure("write", path, fault.error);
  }

  auto abandon = [&](std::string_view operation, std::error_code error) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Failure(operation, path, error);
  };
  if (!WriteFully(fd.Get(), bytes.data(), bytes.size())) return abandon("write", LastError());
  if (::fsync(fd.Get()) != 0) return abandon("flush", LastError());
  if (fd.Close() != 0) return abandon("close", LastError());
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("rename", LastError());

  // The rename itself is only durable once the folder is flushed. When only that flush fails the
  // new content is already in place, so this is not a failed write: a caller that took it for one
  // might "restore" the old file over the new. It is reported as a warning instead.
  std::error_code flushError;
  if (const auto flushFault = AskInjector(FileOperation::FlushFolder, path); flushFault.kind != FileFault::Kind::None) {
    flushError = flushFault.error;
  } else {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid() || ::fsync(dir.Get()) != 0) flushError = LastError();
  }
  if (flushError)
    Log::Warning("File system: " + path.string() + " was replaced, but flushing its folder failed (" +
                 flushError.message() + "); the new content may not survive a power cut");
  return {};
}

bool FileSystem::Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

IOResult FileSystem::Delete(const fs::path& path) {
  if (const auto fault = AskInjector(FileOperation::Delete, path); fault.kind != FileFault::Kind::None)
    return Failure("delete", path, fault.error);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failure("delete", path, LastError());
  return {};
}

IOResult FileSystem::Copy(const fs::path& from, const fs::path& to) {
  if (const auto fault = AskInjector(FileOperation::Copy, to); fault.kind != FileFault::Kind::None)
    return Failure("copy to", to, fault.error);
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::none, error);
  if (error) return Failure("copy " + from.string() + " to", to, error);
  return {};
}

IOResult FileSystem::Move(const fs::path& from, const fs::path& to) {
  if (const auto fault = AskInjector(FileOperation::Move, to); fault.kind != FileFault::Kind::None)
    return Failure("move to", to, fault.error);
  // rename() would silently replace the target; renameat2 refuses to.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int renameError = errno;
  const std::string operation = "move " + from.string() + " to";
  if (renameError != EINVAL && renameError != ENOSYS && renameError != EXDEV)
    return Failure(operation, to, {renameError, std::generic_category()});
  // Fallbacks: where the flag is not supported, link (which fails when the target exists) and
  // unlink; across devices, copy and remove the source.
  if (renameError != EXDEV) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return {};
    }
    if (errno != EXDEV && errno != EPERM) return Failure(operation, to, LastError());
  }
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::none, error);
  if (error) return Failure(operation, to, error);
  fs::remove(from, error);
  return {};
}

IOResult FileSystem::CreateDirectories(const fs::path& path) {
  if (const auto fault = AskInjector(FileOperation::CreateDirectories, path); fault.kind != FileFault::Kind::None)
    return Failure("create folder", path, fault.error);
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return Failure("create folder", path, error);
  return {};
}

void FileSystem::SetFaultInjector(FaultInjector injector) {
  std::lock_guard lock(Injector().mutex);
  Injector().injector = std::move(injector);
}

FaultInjector FileSystem::FailNth(FileOperation operation, int nth, FileFault fault) {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [=](FileOperation op, const fs::path&) {
    if (op != operation) return FileFault::None();
    return ++*count == nth ? fault : FileFault::None();
  };
}

}  // namespace Engine
