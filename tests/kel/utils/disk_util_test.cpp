/*
 * Checks how a full disk is told apart from other failures, whether it arrives as a numeric result
 * code, a std::error_code, an exception, an exception pointer or a file system result. The forms
 * must agree for the same underlying error. The last test produces a real result by injecting a
 * write fault into the engine's file system.
 */
#include "kel/utils/disk_util.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "engine/io/file_system.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Kel::Utils::DiskUtil;
using Kel::Utils::IOException;

class DiskUtilTest : public TestSupport::KelTest {
 protected:
  void TearDown() override {
    // The injector is static state, so one left behind would go on failing file operations in
    // later tests.
    Engine::FileSystem::SetFaultInjector(nullptr);
    KelTest::TearDown();
  }
};

TEST_F(DiskUtilTest, ResultCodes) {
  EXPECT_TRUE(DiskUtil::IsDiskFull(0x80070070u));
  EXPECT_TRUE(DiskUtil::IsDiskFull(0x80070027u));
  EXPECT_FALSE(DiskUtil::IsDiskFull(0x80070005u));
  EXPECT_FALSE(DiskUtil::IsDiskFull(0u));
  // Both exceptions carry the same text, so the answer can only come from the result code.
  EXPECT_TRUE(DiskUtil::IsDiskFull(IOException("write failed", 0x80070027u)));
  EXPECT_FALSE(DiskUtil::IsDiskFull(IOException("write failed", 0x80131620u)));
}

// Each error is asked about three times: bare, inside an IOException and inside a
// filesystem_error. An exceeded quota counts as full, and the generic and system categories are
// both recognised.
TEST_F(DiskUtilTest, EngineFileErrors) {
  struct Case {
    std::error_code error;
    bool full;
  };
  const Case cases[] = {
      {std::make_error_code(std::errc::no_space_on_device), true},
      {std::error_code(ENOSPC, std::system_category()), true},
      {std::error_code(EDQUOT, std::system_category()), true},
      {std::make_error_code(std::errc::permission_denied), false},
      {std::make_error_code(std::errc::io_error), false},
      {Engine::make_error_code(Engine::FileSystemError::SimulatedCrash), false},
      {std::error_code(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DiskUtil::IsDiskFull(c.error), c.full) << c.error.message();
    EXPECT_EQ(DiskUtil::IsDiskFull(IOException("x", c.error)), c.full) << c.error.message();
    EXPECT_EQ(DiskUtil::IsDiskFull(std::filesystem::filesystem_error("x", c.error)), c.full) << c.error.message();
  }
  EXPECT_EQ(DiskUtil::ResultCodeOf(std::make_error_code(std::errc::no_space_on_device)), DiskUtil::DiskFullResult);
  EXPECT_EQ(DiskUtil::ResultCodeOf({}), 0u);
}

TEST_F(DiskUtilTest, RecognisesAnInjectedFullDiskFromTheFileSystem) {
  Engine::FileSystem::SetFaultInjector(
      Engine::FileSystem::FailNth(Engine::FileOperation::Write, 1, Engine::FileFault::DiskFull()));
  const auto result = Engine::FileSystem::WriteAllTextAtomic(DataFolder() / "save.json", "{}");
  ASSERT_FALSE(result.Ok());
  EXPECT_TRUE(DiskUtil::IsDiskFull(result));
  EXPECT_TRUE(DiskUtil::IsDiskFull(std::make_exception_ptr(IOException(result))));

  // Only the first write was set to fail, so the same call now succeeds and supplies the negative
  // case.
  const auto ok = Engine::FileSystem::WriteAllTextAtomic(DataFolder() / "save.json", "{}");
  EXPECT_FALSE(DiskUtil::IsDiskFull(ok));
  EXPECT_FALSE(DiskUtil::IsDiskFull(std::make_exception_ptr(std::runtime_error("no"))));
  // The pointer may hold something not derived from std::exception, or nothing at all. Both must
  // answer false; rethrowing a null exception_ptr is undefined behaviour.
  EXPECT_FALSE(DiskUtil::IsDiskFull(std::make_exception_ptr(42)));
  EXPECT_FALSE(DiskUtil::IsDiskFull(std::exception_ptr()));
}

}  // namespace
