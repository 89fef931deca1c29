/*
 * Runs the save storage against real files in the test's data folder: which names it accepts, what
 * each operation does when a target exists or a source is missing, and what remains on disk after
 * an injected fault. Most tests write through the storage and read back through it, while links
 * and leftover temporary files are planted directly with the standard library. SaveGame works on
 * the same folder, so its test can inspect the stored bytes through the storage object.
 */
#include "engine/save_storage/save_storage.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/save_storage/save_game.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Engine::FileFault;
using Engine::FileOperation;
using Engine::FileSystem;

class SaveStorageTest : public TestSupport::EngineTest {
 protected:
  void TearDown() override {
    // The injector is set through a static call and outlives the storage object, so a fault armed
    // by one test would otherwise carry over into later file work.
    FileSystem::SetFaultInjector(nullptr);
    EngineTest::TearDown();
  }
  static std::vector<std::uint8_t> B(std::string_view text) { return {text.begin(), text.end()}; }
  void SetUp() override {
    EngineTest::SetUp();
    // Assigned here rather than in the member initializer, so that Default() runs after the base
    // setup.
    storage_ = Engine::SaveStorage::Default();
  }
  Engine::SaveStorage storage_{""};
};

TEST_F(SaveStorageTest, NamesOutsideTheBaseFolderAreRefused) {
  // Two dots in a row are enough for refusal, even inside x..y. The last name has the shape of the
  // temporary files that ListFiles leaves out and RemoveStaleTemporaryFiles deletes.
  for (std::string_view name : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "x..y", "Save0.12-3.tmp"}) {
    EXPECT_FALSE(Engine::SaveStorage::IsValidIdentifier(name)) << name;
    try {
      storage_.WriteAllBytes(name, B("x"));
      ADD_FAILURE() << "wrote " << name;
    } catch (const Engine::IOException& e) {
      EXPECT_EQ(e.Code(), std::errc::invalid_argument);
    }
  }
  // The explicit length 3 keeps the null byte in the name; from the literal alone the string would
  // end after "a", which is a valid name.
  EXPECT_THROW(storage_.Exists(std::string("a\0b", 3)), Engine::IOException);
  EXPECT_TRUE(Engine::SaveStorage::IsValidIdentifier("Save0-Recovery"));
}

// A link placed in the data folder under a save's name is neither read nor copied.
TEST_F(SaveStorageTest, LinksInTheDataFolderAreRefused) {
  const auto outside = DataFolder().parent_path() / (DataFolder().filename().string() + "-outside");
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "secret") << "secret";
  std::filesystem::create_symlink(outside / "secret", DataFolder() / "Save1");
  EXPECT_THROW(storage_.ReadAllBytes("Save1"), Engine::IOException);
  // A link counts as a failure, not as absence, so this read throws as well instead of returning
  // an empty result.
  EXPECT_THROW(storage_.TryReadAllBytes("Save1"), Engine::IOException);
  EXPECT_THROW(storage_.Copy("Save1", "Save1-backup"), Engine::IOException);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Save1-backup"));
  std::filesystem::remove_all(outside);
}

TEST_F(SaveStorageTest, FileOperationsFollowTheStorageRules) {
  storage_.WriteAllBytes("a", B("one"));
  EXPECT_TRUE(storage_.Exists("a"));
  EXPECT_EQ(storage_.ReadAllBytes("a"), B("one"));
  storage_.WriteAllBytes("a", B("two"));  // replaces
  EXPECT_EQ(storage_.ReadAllBytes("a"), B("two"));

  storage_.Copy("missing", "b");  // absent source: nothing happens
  storage_.Move("missing", "b");
  EXPECT_FALSE(storage_.Exists("b"));

  storage_.Copy("a", "b");
  EXPECT_EQ(storage_.ReadAllBytes("b"), B("two"));
  try {
    storage_.Copy("a", "b");
    ADD_FAILURE() << "copy replaced a file";
  } catch (const Engine::IOException& e) {
    EXPECT_EQ(e.Code(), std::errc::file_exists);
  }
  storage_.WriteAllBytes("c", B("three"));
  // The refused move must leave its source in place too: once b is deleted, the second move still
  // takes "three" from c.
  EXPECT_THROW(storage_.Move("c", "b"), Engine::IOException);
  EXPECT_EQ(storage_.ReadAllBytes("b"), B("two"));
  storage_.Delete("b");
  storage_.Move("c", "b");
  EXPECT_FALSE(storage_.Exists("c"));
  EXPECT_EQ(storage_.ReadAllBytes("b"), B("three"));
  storage_.Delete("nothing");  // absent: fine

  std::ofstream(DataFolder() / "a.123-4.tmp") << "partial";
  EXPECT_EQ(storage_.ListFiles(), (std::vector<std::string>{"a", "b"}));
  storage_.RemoveStaleTemporaryFiles();
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "a.123-4.tmp"));
  EXPECT_THROW(storage_.ReadAllBytes("nothing"), Engine::IOException);
}

TEST_F(SaveStorageTest, WriteCreatesTheBaseFolder) {
  Engine::SaveStorage nested(DataFolder() / "deep" / "er");
  nested.WriteAllBytes("x", B("1"));
  EXPECT_TRUE(nested.Exists("x"));
}

TEST_F(SaveStorageTest, FailuresCarryTheResultCode) {
  storage_.WriteAllBytes("a", B("old"));
  // Armed after "old" is stored, so the first write it counts is the one that tries to replace the
  // file.
  FileSystem::SetFaultInjector(FileSystem::FailNth(FileOperation::Write, 1, FileFault::DiskFull()));
  try {
    storage_.WriteAllBytes("a", B("new"));
    ADD_FAILURE() << "write succeeded";
  } catch (const Engine::IOException& e) {
    EXPECT_TRUE(Engine::IsDiskFull(e.Code()));
    EXPECT_FALSE(e.StackTrace().empty());
  }
  EXPECT_EQ(storage_.ReadAllBytes("a"), B("old"));

  // A copy torn by a crash leaves no partial target behind under its name.
  FileSystem::SetFaultInjector(FileSystem::FailNth(FileOperation::Write, 1, FileFault::Torn(1)));
  EXPECT_THROW(storage_.Copy("a", "b"), Engine::IOException);
  EXPECT_FALSE(storage_.Exists("b"));
}

TEST_F(SaveStorageTest, SaveGameStoresOneValuePerFile) {
  Engine::SaveGame::Save("n", std::int32_t{5});
  // A leading byte 1, then the 32-bit value with its low byte first: 5 becomes 5, 0, 0, 0.
  EXPECT_EQ(storage_.ReadAllBytes("n"), (std::vector<std::uint8_t>{1, 5, 0, 0, 0}));
  EXPECT_EQ(Engine::SaveGame::Load<std::int32_t>("n"), 5);
  Engine::SaveSettings settings;
  settings.identifier = "n";
  EXPECT_EQ(Engine::SaveGame::ReadRaw(settings).size(), 5u);
  // Only two of the four value bytes are present; a short file throws instead of giving a partly
  // filled number.
  storage_.WriteAllBytes("n", std::vector<std::uint8_t>{1, 5, 0});
  EXPECT_THROW(Engine::SaveGame::Load<std::int32_t>("n"), Engine::IOException);
}

}  // namespace

namespace {

// The read that stands in for an existence check: absence is an empty result, any other failure
// still throws, and files of every size come back whole (the read stops at the stated size).
TEST_F(SaveStorageTest, TryReadTellsAbsenceFromFailure) {
  EXPECT_FALSE(storage_.TryReadAllBytes("missing").has_value());
  storage_.WriteAllBytes("empty", {});
  ASSERT_TRUE(storage_.TryReadAllBytes("empty").has_value());
  EXPECT_TRUE(storage_.TryReadAllBytes("empty")->empty());
  std::vector<std::uint8_t> big(200000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31);
  storage_.WriteAllBytes("big", big);
  EXPECT_EQ(storage_.TryReadAllBytes("big"), big);

  FileSystem::SetFaultInjector(FileSystem::FailNth(FileOperation::Read, 1, FileFault::DiskFull()));
  EXPECT_FALSE(storage_.TryReadAllBytes("missing").has_value());  // absence wins over the fault
  // The missing file did not use up the single armed fault, so it strikes this read.
  EXPECT_THROW(storage_.TryReadAllBytes("big"), Engine::IOException);
}

}  // namespace
