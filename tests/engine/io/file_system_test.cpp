/*
 * Tests file access on a real folder: atomic replacement, copy and move, error codes, injected
 * faults and symbolic links. An atomic write fills a temporary file and renames it over the
 * target, so after a failure the old content must still be readable. The tests check this by
 * reading the target and counting the folder's entries, since a leftover temporary file shows up
 * as an extra one. Faults come from a static injector that is consulted for file operations and
 * must be removed after each test.
 */
#include "engine/io/file_system.hpp"

#include <cerrno>
#include <fstream>

#include "tests/support/engine_fixture.hpp"

namespace {

using Engine::FileFault;
using Engine::FileOperation;
using Engine::FileSystem;
namespace fs = std::filesystem;

class FileSystemTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    // Removed before the base tear-down, so a fault set by one test reaches neither the clean-up
    // nor the next test.
    FileSystem::SetFaultInjector(nullptr);
    EngineTest::TearDown();
  }
  // Lists bare names directly inside the data folder, without descending; its size reveals
  // leftover temporary files.
  std::vector<fs::path> FolderEntries() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(DataFolder())) out.push_back(e.path().filename());
    return out;
  }
  std::string Read(const fs::path& path) const {
    auto r = FileSystem::ReadAllText(path);
    // Reports the message of a failed read here, where it explains more than the comparison of
    // contents in the caller.
    EXPECT_TRUE(r.Ok()) << r.Message();
    return r.Value();
  }
};

TEST_F(FileSystemTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  const fs::path file = DataFolder() / "save.json";
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(file, "first"));
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(file, "second, longer"));
  EXPECT_EQ(Read(file), "second, longer");
  const Engine::Bytes bytes{0, 1, 255};
  ASSERT_TRUE(FileSystem::WriteAllBytesAtomic(DataFolder() / "raw.bin", bytes));
  EXPECT_EQ(FileSystem::ReadAllBytes(DataFolder() / "raw.bin").Value(), bytes);
  // Three writes went to two targets, so two entries mean that no temporary file was left.
  EXPECT_EQ(FolderEntries().size(), 2u);

  const auto missing = FileSystem::ReadAllText(DataFolder() / "none");
  EXPECT_FALSE(missing.Ok());
  EXPECT_EQ(missing.Error(), std::errc::no_such_file_or_directory);
  EXPECT_NE(missing.Message().find("none"), std::string::npos);
  // A write does not create missing parent folders; the same call works once CreateDirectories has
  // made "no".
  const auto noFolder = FileSystem::WriteAllTextAtomic(DataFolder() / "no" / "file", "x");
  EXPECT_FALSE(noFolder.Ok());
  ASSERT_TRUE(FileSystem::CreateDirectories(DataFolder() / "no"));
  EXPECT_TRUE(FileSystem::WriteAllTextAtomic(DataFolder() / "no" / "file", "x"));
}

TEST_F(FileSystemTest, CopyAndMoveNeverReplaceAnExistingTarget) {
  const fs::path a = DataFolder() / "a";
  const fs::path b = DataFolder() / "b";
  const fs::path c = DataFolder() / "c";
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(a, "A"));
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(b, "B"));
  // Both calls run before the loop body, so the reads after the loop check that neither of them
  // changed either file. A move that replaced its target would lose B and also remove a.
  for (auto result : {FileSystem::Copy(a, b), FileSystem::Move(a, b)}) {
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error(), std::errc::file_exists) << result.Message();
  }
  EXPECT_EQ(Read(a), "A");
  EXPECT_EQ(Read(b), "B");

  ASSERT_TRUE(FileSystem::Copy(a, c));
  EXPECT_EQ(Read(c), "A");
  ASSERT_TRUE(FileSystem::Delete(c));
  ASSERT_TRUE(FileSystem::Move(a, c));
  EXPECT_FALSE(FileSystem::Exists(a));
  EXPECT_EQ(Read(c), "A");
  EXPECT_TRUE(FileSystem::Delete(a).Ok());  // already gone: nothing to do
  // A missing source is an error for a move, although deleting a missing file counts as done.
  EXPECT_FALSE(FileSystem::Move(a, DataFolder() / "d").Ok());
}

TEST_F(FileSystemTest, DiskFullIsRecognisable) {
  EXPECT_TRUE(Engine::IsDiskFull(std::make_error_code(std::errc::no_space_on_device)));
  // The same condition can arrive in the system or the generic category, so a match on one
  // category alone would miss cases. An exhausted quota (EDQUOT) counts as a full disk too, and a
  // default error code, which means success, does not.
  EXPECT_TRUE(Engine::IsDiskFull({ENOSPC, std::system_category()}));
  EXPECT_TRUE(Engine::IsDiskFull({EDQUOT, std::generic_category()}));
  EXPECT_FALSE(Engine::IsDiskFull(std::make_error_code(std::errc::permission_denied)));
  EXPECT_FALSE(Engine::IsDiskFull({}));
}

TEST_F(FileSystemTest, InjectedFailuresKeepTheOldFile) {
  const fs::path file = DataFolder() / "save.json";
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(file, "old"));

  // The second write from now on reports a full disk; nothing of it reaches the folder.
  FileSystem::SetFaultInjector(FileSystem::FailNth(FileOperation::Write, 2, FileFault::DiskFull()));
  // The first write passes and the second fails. The count is then used up, so "three" is written
  // with the injector still in place.
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(file, "one"));
  const auto full = FileSystem::WriteAllTextAtomic(file, "two");
  EXPECT_TRUE(Engine::IsDiskFull(full.Error())) << full.Message();
  EXPECT_EQ(Read(file), "one");
  EXPECT_EQ(FolderEntries().size(), 1u);
  EXPECT_TRUE(FileSystem::WriteAllTextAtomic(file, "three"));

  // A torn write: part of the temporary file is on disk and the target is untouched.
  FileSystem::SetFaultInjector(FileSystem::FailNth(FileOperation::Write, 1, FileFault::Torn(3)));
  const auto torn = FileSystem::WriteAllTextAtomic(file, "{\"broken\": true}");
  EXPECT_FALSE(torn.Ok());
  EXPECT_EQ(torn.Error(), Engine::FileSystemError::SimulatedCrash);
  EXPECT_EQ(Read(file), "three");
  const auto entries = FolderEntries();
  ASSERT_EQ(entries.size(), 2u);
  // The temporary file's name is not fixed here, so whatever is not the target must be it; Torn(3)
  // let through just the first three bytes of the text.
  for (const auto& name : entries) {
    if (name != "save.json") {
      EXPECT_EQ(Read(DataFolder() / name), "{\"b");
    }
  }

  // An injector is a plain callable that is given the operation and path and returns a fault or
  // none; this one fails reads and lets other operations pass.
  FileSystem::SetFaultInjector([](FileOperation op, const fs::path&) {
    return op == FileOperation::Read ? FileFault::Fail(std::make_error_code(std::errc::io_error)) : FileFault::None();
  });
  EXPECT_EQ(FileSystem::ReadAllText(file).Error(), std::errc::io_error);
}

// When only the folder flush fails, the rename has already replaced the file: that is a success
// with a warning, not a failure a caller would try to undo.
TEST_F(FileSystemTest, AFailedFolderFlushAfterTheRenameIsReportedAsWhatHappened) {
  const fs::path file = DataFolder() / "save.json";
  ASSERT_TRUE(FileSystem::WriteAllTextAtomic(file, "old"));
  FileSystem::SetFaultInjector(
      FileSystem::FailNth(FileOperation::FlushFolder, 1, FileFault::Fail(std::make_error_code(std::errc::io_error))));
  const auto result = FileSystem::WriteAllTextAtomic(file, "new");
  EXPECT_TRUE(result.Ok()) << result.Message();
  EXPECT_EQ(Read(file), "new");
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "was replaced, but flushing its folder failed"));
  // The rename used up the temporary file, so only the target may remain.
  EXPECT_EQ(FolderEntries().size(), 1u);
}

// Reads refuse a link placed as the file; reads below a folder refuse a link anywhere on the way.
TEST_F(FileSystemTest, ReadsDoNotFollowLinksInTheDataFolder) {
  // A sibling of the data folder, named after it, so the links below really lead out of it. It is
  // not inside the fixture's folder, hence the explicit remove_all at the end.
  const fs::path outside = DataFolder().parent_path() / (DataFolder().filename().string() + "-outside");
  fs::create_directories(outside);
  std::ofstream(outside / "secret") << "secret";
  fs::create_symlink(outside / "secret", DataFolder() / "Save1");
  fs::create_directory_symlink(outside, DataFolder() / "dir");
  fs::create_directories(DataFolder() / "sub");
  std::ofstream(DataFolder() / "sub" / "file") << "fine";

  const auto link = FileSystem::ReadAllBytes(DataFolder() / "Save1");
  EXPECT_FALSE(link.Ok());
  // The reason is checked as well, since a read that failed for some other cause would also
  // satisfy the line above.
  EXPECT_NE(link.Message().find("symbolic link"), std::string::npos) << link.Message();
  EXPECT_FALSE(FileSystem::ReadAllText(DataFolder() / "Save1").Ok());
  // The control case: an ordinary file in an ordinary subfolder is readable, so the refusals below
  // are due to the paths themselves.
  EXPECT_EQ(FileSystem::ReadAllTextBelow(DataFolder(), "sub/file").Value(), "fine");
  // In turn: a link as the file, a link as a folder on the way, a path that climbs with "..", an
  // absolute path and an empty one.
  for (const char* relative : {"Save1", "dir/secret", "sub/../Save1", "/etc/hostname", ""}) {
    SCOPED_TRACE(relative);
    EXPECT_FALSE(FileSystem::ReadAllTextBelow(DataFolder(), relative).Ok());
  }
  // The last argument limits the size: "fine" has 4 bytes and the limit is 3, so the read fails
  // instead of returning a cut text.
  EXPECT_EQ(FileSystem::ReadAllTextBelow(DataFolder(), "sub/file", 3).Error(), std::errc::file_too_large);
  fs::remove_all(outside);
}

}  // namespace
