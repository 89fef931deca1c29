/*
 * Reduces the different forms of a file error to one numeric result code, which the header's
 * overload compares with the two disk-full codes.
 */
#include "kel/utils/disk_util.hpp"

namespace Kel::Utils {

std::uint32_t DiskUtil::ResultCodeOf(const std::error_code& error) {
  if (!error) return 0;
  return Engine::IsDiskFull(error) ? DiskFullResult : GenericIOResult;
}

bool DiskUtil::IsDiskFull(const std::error_code& error) { return IsDiskFull(ResultCodeOf(error)); }

bool DiskUtil::IsDiskFull(const std::exception& error) {
  // A result code of 0 means the exception carries none, so its error code decides instead.
  if (const auto* io = dynamic_cast<const IOException*>(&error))
    return io->ResultCode() != 0 ? IsDiskFull(io->ResultCode()) : IsDiskFull(io->Code());
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) return IsDiskFull(system->code());
  return false;
}

bool DiskUtil::IsDiskFull(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    // Rethrowing gives access to the held exception; one not derived from std::exception counts as
    // not disk-full.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return IsDiskFull(e);
  } catch (...) {
    return false;
  }
}

}  // namespace Kel::Utils
