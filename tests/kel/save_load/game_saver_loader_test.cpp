/*
 * Exercises savers and loaders against the save storage. Strategies carry data between a
 * TestContext and a PlayerSave record, which the saver writes and the loader reads back or creates
 * fresh. Saver and loader share the fixture's context, so a test can set a value there, save or
 * load, and see what the strategies did. Failures are told by the return value, the captured log
 * and LastLoadFailure.
 */
#include <gtest/gtest.h>

#include "tests/kel/save_load/save_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace SaveLoadTests {
namespace {

class GameSaverLoaderTest : public TestSupport::KelTest {
 protected:
  TestContext context_;
};

TEST_F(GameSaverLoaderTest, StrategyAddedTwiceRunsOnce) {
  Saver0 saver(context_);
  Loader0 loader(context_);
  auto load = std::make_shared<CopyIn<PlayerSave>>();
  loader.AddLoadStrategy(load);
  loader.AddLoadStrategy(load);
  auto save = std::make_shared<CopyOut<PlayerSave>>();
  saver.AddSaveStrategy(save);
  saver.AddSaveStrategy(save);
  EXPECT_TRUE(
      LogCapture().Contains(Engine::LogLevel::Error,
                            "Save strategy has already been added SaveLoadTests::CopyOut<SaveLoadTests::PlayerSave>"));
  EXPECT_TRUE(
      LogCapture().Contains(Engine::LogLevel::Error, "Load strategy has already been added SaveLoadTests::CopyIn"));
  ASSERT_TRUE(loader.Load("x"));
  EXPECT_EQ(context_.loads, 2);  // the constructor's strategy and the one added once
}

TEST_F(GameSaverLoaderTest, MissingFileGivesAFreshRecordAndWritesNothing) {
  Loader0 loader(context_);
  // Starts from a level other than zero, so that the 0 seen after the load must come from the
  // fresh record.
  context_.level = 5;
  ASSERT_TRUE(loader.Load("Save0"));
  EXPECT_TRUE(context_.lastFirstLoad);
  EXPECT_EQ(context_.level, 0);
  EXPECT_TRUE(Engine::SaveStorage::Default().ListFiles().empty());
}

// Notes the state in which a record reaches the strategies: whether its unlocked container exists
// and how often it was fixed. A record without a counter is noted as -1, which keeps it apart from
// a count of zero.
struct CountFixes : Kel::SaveLoad::ILoadStrategy<PlayerSave, TestContext> {
  bool sawContainer = false;
  void Load(int, PlayerSave& root, TestContext& context, bool) override {
    sawContainer = root.unlocked != nullptr;
    context.fixedRecords = root.fixCounter ? *root.fixCounter : -1;
  }
};

TEST_F(GameSaverLoaderTest, ReadRecordsPassThroughFixNullSaveContainers) {
  PlayerSave stored;  // unlocked absent in the file
  stored.level = 2;
  // Written directly, without a saver, so that the container is still null in the file.
  Engine::SaveGame::Save("Save0", stored);
  Loader0 loader(context_);
  auto probe = std::make_shared<CountFixes>();
  loader.AddLoadStrategy(probe);
  ASSERT_TRUE(loader.Load("Save0"));
  EXPECT_TRUE(probe->sawContainer);
  EXPECT_FALSE(context_.lastFirstLoad);
  EXPECT_EQ(context_.level, 2);
  // With the file gone, the same loader must take the fresh-record path, and the probe sets its
  // flag anew on each load.
  Engine::SaveStorage::Default().Delete("Save0");
  ASSERT_TRUE(loader.Load("Save0"));
  EXPECT_FALSE(probe->sawContainer);  // a fresh record is not fixed
}

TEST_F(GameSaverLoaderTest, SaveLeavesNoBackupAndTruncatedFileFailsTheLoad) {
  Saver0 saver(context_);
  context_.level = 4;
  ASSERT_TRUE(saver.Save("Save0"));
  // The second save replaces an existing file. The listing below then shows that no backup remains
  // after success.
  ASSERT_TRUE(saver.Save("Save0"));
  EXPECT_EQ(Engine::SaveStorage::Default().ListFiles(), std::vector<std::string>{"Save0"});

  auto bytes = Engine::SaveStorage::Default().ReadAllBytes("Save0");
  // Half a file still exists and can be read, but its content cannot be decoded, so the failure is
  // Damaged rather than ReadError.
  bytes.resize(bytes.size() / 2);
  Engine::SaveStorage::Default().WriteAllBytes("Save0", bytes);
  Loader0 loader(context_);
  EXPECT_FALSE(loader.Load("Save0"));
  EXPECT_EQ(loader.LastLoadFailure(), Kel::SaveLoad::LoadFailureKind::Damaged);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Load Save Game Failed Save0"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Cannot load data. Please contact us for support!"));

  // A failed read is told apart from damaged bytes: it may pass at the next try.
  ASSERT_TRUE(saver.Save("Save0"));
  // Only the first read fails and the bytes on disk are untouched, which is why the last load
  // succeeds.
  Engine::FileSystem::SetFaultInjector(Engine::FileSystem::FailNth(
      Engine::FileOperation::Read, 1, Engine::FileFault::Fail(std::make_error_code(std::errc::io_error))));
  EXPECT_FALSE(loader.Load("Save0"));
  // The injector is global and must be removed before further file access.
  Engine::FileSystem::SetFaultInjector(nullptr);
  EXPECT_EQ(loader.LastLoadFailure(), Kel::SaveLoad::LoadFailureKind::ReadError);
  EXPECT_TRUE(loader.Load("Save0"));
}

TEST_F(GameSaverLoaderTest, TemporaryFileNamesAreRefused) {
  // The start-up sweep removes files of this form as leftovers of a cut-short write.
  Saver0 saver(context_);
  EXPECT_FALSE(saver.Save("Save0.12-3.tmp"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "refused save identifier 'Save0.12-3.tmp'"));
  EXPECT_TRUE(Engine::SaveStorage::Default().ListFiles().empty());
  EXPECT_TRUE(std::filesystem::is_empty(DataFolder()));
}

// Throws an error that has nothing to do with storage. Save lets it through to the caller instead
// of returning false.
struct Boom : Kel::SaveLoad::ISaveStrategy<PlayerSave, TestContext> {
  void Save(int, PlayerSave&, TestContext&) override { throw std::runtime_error("boom"); }
};

TEST_F(GameSaverLoaderTest, OtherExceptionsPassWithTheBackupInPlace) {
  Saver0 saver(context_);
  ASSERT_TRUE(saver.Save("Save0"));
  // Added only after one good save, so that there is a file to back up when the next save is cut
  // short.
  saver.AddSaveStrategy(std::make_shared<Boom>());
  EXPECT_THROW(saver.Save("Save0"), std::runtime_error);
  EXPECT_TRUE(Engine::SaveStorage::Default().Exists("Save0-backup"));
  EXPECT_TRUE(Engine::SaveStorage::Default().Exists("Save0"));
}

TEST_F(GameSaverLoaderTest, GivenRecordMustBeOfTheSaversType) {
  Saver0 saver(context_);
  PlayerSaveV1 wrong;
  // The record's type is checked at run time: another save type compiles here but is refused with
  // an exception.
  EXPECT_THROW(saver.Save(wrong, "Save0"), std::invalid_argument);
  PlayerSave right;
  right.level = 3;
  // The level was set on the record and not on the context, so reading back 3 shows that the given
  // record itself is written.
  EXPECT_TRUE(saver.Save(right, "Save0"));
  EXPECT_EQ(Engine::SaveGame::Load<PlayerSave>("Save0").level, 3);
}

}  // namespace
}  // namespace SaveLoadTests
