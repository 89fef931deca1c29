#pragma once
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/io/file_system.hpp"
#include "engine/io/io_exception.hpp"

namespace Kel::Utils {

// File failures are the engine's IOException; the framework names it where its callers expect it.
using IOException = Engine::IOException;

// Tells a full disk from other file failures, so the save layer can pick the right message.
struct DiskUtil {
  static constexpr std::uint32_t DiskFullResult = 0x80070070;        // no space left on the device
  static constexpr std::uint32_t HandleDiskFullResult = 0x80070027;  // the same, met writing an open handle
  static constexpr std::uint32_t GenericIOResult = 0x80131620;       // any other I/O failure

  // The numeric result code of an engine file error: no space (ENOSPC) and an exhausted quota
  // (EDQUOT) both count as a full disk; other errors give the generic I/O code, success 0.
  static std::uint32_t ResultCodeOf(const std::error_code& error);

  static bool IsDiskFull(std::uint32_t hresult) { return hresult == DiskFullResult || hresult == HandleDiskFullResult; }
  static bool IsDiskFull(const std::error_code& error);
  static bool IsDiskFull(const Engine::IOResult& result) { return IsDiskFull(result.Error()); }
  // An IOException by its result code; a std::system_error (std::filesystem errors included) by its
  // error code; anything else is not a full disk.
  static bool IsDiskFull(const std::exception& error);
  static bool IsDiskFull(const std::exception_ptr& error);
};

}  // namespace Kel::Utils
