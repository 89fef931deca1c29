/*
 * Checks a save manager's file handling from outside: files are put into the data folder, the
 * manager loads or saves, and the files, the log and the test context are compared with what is
 * expected. Tests begin with a manager that has no strategies and register version 0, version 1,
 * both or none. The strategies work on the fixture's context, so its level and load count show
 * what reached the game. Some tests let the nth write or move fail, and the injector for that must
 * be set only after the starting files are written.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/io/file_system.hpp"
#include "tests/kel/save_load/save_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace SaveLoadTests {
namespace {

using Engine::FileFault;
using Engine::FileOperation;
using Engine::FileSystem;
using Kel::SaveLoad::ConvertibleSaveManager;

// Must not begin with 'L', which StartStates takes as the mark of a record, and must not read as a
// record.
const std::string kGarbage = "garbage";

class SaveManagerTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    manager_ = std::make_unique<ConvertibleSaveManager>();
  }
  void TearDown() override {
    // Some tests end with their injector still set; it is cleared before the base fixture cleans
    // up, so that it does not reach the next test.
    FileSystem::SetFaultInjector(nullptr);
    KelTest::TearDown();
  }
  void RegisterV0() {
    manager_->AddSaveLoadStrategy(std::make_shared<Saver0>(context_), std::make_shared<Loader0>(context_));
  }
  void RegisterV1() {
    manager_->AddSaveLoadStrategy(std::make_shared<Saver1>(context_), std::make_shared<Loader1>(context_));
  }

  static Engine::SaveStorage Storage() { return Engine::SaveStorage::Default(); }
  void Put(const std::string& name, const Engine::Bytes& bytes) { Storage().WriteAllBytes(name, bytes); }
  void Put(const std::string& name, const std::string& text) { Put(name, Engine::Bytes(text.begin(), text.end())); }
  std::vector<std::string> Files() const { return Storage().ListFiles(); }

  // Outlives the manager, being declared before it, because the registered strategies work on it.
  TestContext context_;
  std::unique_ptr<ConvertibleSaveManager> manager_;

 public:
  // Level stored in a file, or -1 when it does not read as a record.
  static int StoredLevel(const std::string& name) {
    // Only an IOException counts as unreadable; another kind of exception goes on to the caller.
    try {
      return Engine::SaveGame::Load<PlayerSave>(name).level;
    } catch (const Engine::IOException&) {
      return -1;
    }
  }
};

// Goes through the states a start can find. An import (Save0-new) is tried first, then Save0, and
// a recovery or backup copy only when Save0 is missing or damaged. Whatever is chosen ends up as
// Save0, and the other names are gone, except for damaged bytes kept as Save0-unreadable.
TEST_F(SaveManagerTest, StartStates) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;  // name -> "L<level>" or raw text
    // An empty value covers two outcomes, told apart by `after`: with no files expected the game
    // gets a fresh record, otherwise the load must fail.
    std::optional<int> loadedLevel;             // nullopt: fresh record
    std::map<std::string, int> after;           // name -> stored level (-1: unreadable bytes)
    std::vector<std::string> logs;
  };
  // Traced for "damaged Save0 with recovery": the garbage is kept as Save0-unreadable, the copy of
  // level 2 becomes Save0, and level 2 is loaded. With no copy to fall back on, as in "unreadable
  // Save0", the damaged file stays in place as well, and both names read as -1.
  const Case cases[] = {
      {"nothing", {}, std::nullopt, {}, {"Create save game version 0"}},
      {"Save0", {{"Save0", "L3"}}, 3, {{"Save0", 3}}, {}},
      // A save is at least as new as its recovery copy; the copy stands in only for a missing or
      // damaged save.
      {"Save0 with recovery", {{"Save0", "L3"}, {"Save0-Recovery", "L2"}}, 3, {{"Save0", 3}}, {}},
      {"damaged Save0 with recovery",
       {{"Save0", kGarbage}, {"Save0-Recovery", "L2"}},
       2,
       {{"Save0", 2}, {"Save0-unreadable", -1}},
       {"kept as Save0-unreadable"}},
      {"recovery alone", {{"Save0-Recovery", "L2"}}, 2, {{"Save0", 2}}, {}},
      {"Save0 with Save0-new",
       {{"Save0", "L3"}, {"Save0-new", "L9"}},
       9,
       {{"Save0", 9}},
       {"server SaveGame: Save0-new detected. try use loader version 0"}},
      {"Save0-new alone", {{"Save0-new", "L9"}}, 9, {{"Save0", 9}}, {}},
      {"failing Save0-new",
       {{"Save0", "L3"}, {"Save0-new", kGarbage}},
       3,
       {{"Save0", 3}, {"Save0-unreadable", -1}},
       {"Load Save Game Failed Save0", "Cannot load data. Please contact us for support!",
        "Failed to load from save version 0"}},
      {"failing Save0-new after a cut-short import",
       {{"Save0-backup", "L3"}, {"Save0-new", kGarbage}},
       3,
       {{"Save0", 3}, {"Save0-unreadable", -1}},
       {}},
      {"cut-short import without a new save", {{"Save0-backup", "L3"}}, 3, {{"Save0", 3}}, {}},
      {"stale backup beside the save", {{"Save0", "L4"}, {"Save0-backup", "L3"}}, 4, {{"Save0", 4}}, {}},
      {"unreadable Save0",
       {{"Save0", kGarbage}},
       std::nullopt,
       {{"Save0", -1}, {"Save0-unreadable", -1}},
       {"Failed to load from save version 0", "kept as Save0-unreadable"}},
      {"unreadable Save0 with a good backup",
       {{"Save0", kGarbage}, {"Save0-backup", "L5"}},
       5,
       {{"Save0", 5}, {"Save0-unreadable", -1}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run within one test, so folder, log, context and manager have to be renewed by
    // hand before each.
    std::filesystem::remove_all(DataFolder());
    std::filesystem::create_directories(DataFolder());
    LogCapture().Clear();
    context_ = {};
    manager_ = std::make_unique<ConvertibleSaveManager>();
    RegisterV0();
    // "L3" becomes the bytes of a level 3 record; other text is written as it stands.
    for (const auto& [name, content] : c.before)
      content[0] == 'L' ? Put(name, RecordBytes(std::stoi(content.substr(1)))) : Put(name, content);

    manager_->Load();

    if (c.loadedLevel) {
      EXPECT_TRUE(manager_->LastLoadSucceeded());
      // Exactly one, even when an import fails first: a file that cannot be read must not reach
      // the game before the fallback does.
      EXPECT_EQ(context_.loads, 1);
      EXPECT_FALSE(context_.lastFirstLoad);
      EXPECT_EQ(context_.level, *c.loadedLevel);
      // The list is checked as well as the level, so a record that is only partly restored does
      // not pass.
      EXPECT_EQ(context_.unlocked, std::vector<std::string>{"L" + std::to_string(*c.loadedLevel)});
    } else if (c.after.empty()) {
      // An empty folder is not a failure: the game is handed one new record, with the first-load
      // flag set.
      EXPECT_EQ(context_.loads, 1);
      EXPECT_TRUE(context_.lastFirstLoad);
    } else {
      // A save that exists but cannot be read must not pass for a new game, so the game is handed
      // nothing.
      EXPECT_FALSE(manager_->LastLoadSucceeded());
      EXPECT_EQ(context_.loads, 0);
    }
    // A std::map runs through its names in byte order, so Files() has to list them in that order
    // too, with "Save0-Recovery" before "Save0-backup".
    std::vector<std::string> expectedFiles;
    for (const auto& [name, level] : c.after) {
      expectedFiles.push_back(name);
      EXPECT_EQ(StoredLevel(name), level) << name;
    }
    EXPECT_EQ(Files(), expectedFiles);
    // Only the listed lines are looked for; an empty list does not mean that nothing was logged.
    for (const auto& line : c.logs) EXPECT_TRUE(LogCapture().Contains(line)) << line;
  }
}

TEST_F(SaveManagerTest, UnreadableSaveIsKeptWhenTheNextSaveReplacesIt) {
  RegisterV0();
  Put("Save0", kGarbage);
  // The load has to come first: it is what keeps the copy that lets the next save replace the
  // damaged file.
  manager_->Load();
  context_.level = 1;
  manager_->Save();
  EXPECT_EQ(StoredLevel("Save0"), 1);
  const auto kept = Storage().ReadAllBytes("Save0-unreadable");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), kGarbage);
}

TEST_F(SaveManagerTest, ForgedImportClaimingHugeCountFailsCleanly) {
  RegisterV0();
  Put("Save0", RecordBytes(4));
  // A record whose field block claims 2^31 - 1 members.
  Put("Save0-new", Engine::Bytes{0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x00});
  // The claimed count goes far beyond the six bytes there are. It must end as an ordinary failed
  // import, after which level 4 is loaded from the old save and the import is set aside.
  manager_->Load();
  EXPECT_EQ(context_.level, 4);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Save0", "Save0-unreadable"}));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Load Save Game Failed Save0"));
}

TEST_F(SaveManagerTest, SaveWritesTheNewestVersionAndCleansUp) {
  RegisterV0();
  context_.level = 2;
  context_.unlocked = {"a", "b"};
  manager_->Save();
  EXPECT_EQ(Files(), std::vector<std::string>{"Save0"});
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Info, "Succeed in saving game successfully version 0"));

  // While the next write runs, both safety copies hold the previous save.
  struct Probe : Kel::SaveLoad::ISaveStrategy<PlayerSave, TestContext> {
    SaveManagerTest* test;
    // Starting at 0 shows up a strategy that was never called, since both levels are expected to
    // be 2.
    int recoveryLevel = 0, backupLevel = 0;
    void Save(int, PlayerSave&, TestContext&) override {
      recoveryLevel = test->StoredLevel("Save0-Recovery");
      backupLevel = test->StoredLevel("Save0-backup");
    }
  };
  auto saver = std::make_shared<Saver0>(context_);
  auto probe = std::make_shared<Probe>();
  // Needed before the save, which calls through this pointer.
  probe->test = this;
  saver->AddSaveStrategy(probe);
  manager_ = std::make_unique<ConvertibleSaveManager>();
  manager_->AddSaveLoadStrategy(saver, std::make_shared<Loader0>(context_));
  // The new level is 3, so the 2 found in both copies can only come from the save before it.
  context_.level = 3;
  manager_->Save();
  EXPECT_EQ(probe->recoveryLevel, 2);
  EXPECT_EQ(probe->backupLevel, 2);
  EXPECT_EQ(Files(), std::vector<std::string>{"Save0"});

  // Emptied so that level and list must come from the file.
  context_ = {};
  manager_->Load();
  EXPECT_EQ(context_.level, 3);
  EXPECT_EQ(context_.unlocked, (std::vector<std::string>{"a", "b"}));
}

// A failed recovery copy is only logged and the save goes on, so level 2 is stored. If the backup
// copy or the save itself fails, the save is given up: Save0 holds level 1 again, and the recovery
// copy stays beside it.
TEST_F(SaveManagerTest, DiskFullWrites) {
  struct Case {
    const char* what;
    int failingWrite;  // 1: recovery copy, 2: backup copy, 3: the save itself
    int storedAfter;
    std::vector<std::string> files;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"recovery copy",
       1,
       2,
       {"Save0"},
       {"Cannot create recovery data because of full disk. Please clean up storage!"}},
      {"backup copy",
       2,
       1,
       {"Save0", "Save0-Recovery"},
       {"Save Failed Save0 ", "Cannot save data because of full disk. Please clean up storage!"}},
      {"save file",
       3,
       1,
       {"Save0", "Save0-Recovery"},
       {"Save Failed Save0 ", "Cannot save data because of full disk. Please clean up storage!"}},
  };
  RegisterV0();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(DataFolder());
    std::filesystem::create_directories(DataFolder());
    LogCapture().Clear();
    // Written before the injector is set, or it would count as the first write.
    Put("Save0", RecordBytes(1));
    context_.level = 2;
    FileSystem::SetFaultInjector(FileSystem::FailNth(FileOperation::Write, c.failingWrite, FileFault::DiskFull()));
    manager_->Save();
    FileSystem::SetFaultInjector(nullptr);
    EXPECT_EQ(StoredLevel("Save0"), c.storedAfter);
    EXPECT_EQ(Files(), c.files);
    for (const auto& line : c.errors) EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, line)) << line;
    // Level 1 left in place means that the save failed. This summary is logged as information,
    // next to the errors above.
    if (c.storedAfter == 1) {
      EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Info, "Failed to save game version 0"));
    }
  }
}

// With no earlier save there is nothing to copy, so the first write is the save itself. Its
// failure must leave no partial file, and the message tells it apart from a full disk.
TEST_F(SaveManagerTest, FailedFirstWriteLeavesNothingBehind) {
  RegisterV0();
  FileSystem::SetFaultInjector(
      FileSystem::FailNth(FileOperation::Write, 1, FileFault::Fail(std::make_error_code(std::errc::io_error))));
  manager_->Save();
  EXPECT_EQ(Files(), std::vector<std::string>{});
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Cannot save data. The disk is not full."));
}

TEST_F(SaveManagerTest, InterruptedRestoreKeepsTheRecoveryFile) {
  RegisterV0();
  Put("Save0-Recovery", RecordBytes(6));
  FileSystem::SetFaultInjector(
      FileSystem::FailNth(FileOperation::Move, 1, FileFault::Fail(std::make_error_code(std::errc::io_error))));
  // The only record lies in the recovery copy, and the move that would make it Save0 fails. The
  // load then reports failure instead of starting a new game.
  manager_->Load();
  FileSystem::SetFaultInjector(nullptr);
  EXPECT_FALSE(manager_->LastLoadSucceeded());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Cannot load data. Please contact us for support!"));
  // The next save must not discard the only copy.
  manager_->Save();
  EXPECT_TRUE(Storage().Exists("Save0-Recovery"));
  // With the fault gone, the same copy can be put in place and gives level 6.
  manager_->Load();
  EXPECT_EQ(context_.level, 6);
}

TEST_F(SaveManagerTest, ConvertsVersionZeroToOne) {
  RegisterV1();
  RegisterV0();  // order of registration does not matter
  Put("Save0", RecordBytes(7));
  manager_->Load();
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Info, "Convert save from 0 to 1"));
  // The old file is gone after the conversion, so a later start finds only one version.
  EXPECT_EQ(Files(), std::vector<std::string>{"Save1"});
  EXPECT_EQ(Engine::SaveGame::Load<PlayerSaveV1>("Save1").level, 7);
  EXPECT_EQ(context_.loads, 2);  // version 0, then the converted version 1
  EXPECT_EQ(context_.level, 7);
}

// A damaged save of the newest version stays where it is and is copied beside itself. No Save0
// appears, although version 0 is registered too.
TEST_F(SaveManagerTest, FailedLoadWithoutBackupLeavesTheSave) {
  RegisterV1();
  RegisterV0();
  Put("Save1", kGarbage);
  manager_->Load();
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Failed to load from save version 1"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Save1", "Save1-unreadable"}));
}

// Saving and loading with nothing registered is logged as an error; it neither throws nor touches
// the folder.
TEST_F(SaveManagerTest, WithoutSaversOrLoadersNothingHappens) {
  manager_->Save();
  manager_->Load();
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error,
                                    "Game cannot be saved. There is no game saver. Require at least one"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error,
                                    "Game cannot be loaded. There is no game loader. Require at least one"));
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(SaveManagerTest, LookupsAndRawContent) {
  RegisterV0();
  EXPECT_TRUE(manager_->GetLoader(0));
  // Versions that are not registered, a negative one included, give an empty result instead of an
  // exception.
  EXPECT_FALSE(manager_->GetLoader(1));
  EXPECT_FALSE(manager_->GetLoader(-1));
  EXPECT_FALSE(manager_->GetSaver(1));
  EXPECT_EQ(manager_->GetRawFileContent(), "");
  // Not a valid record: the raw content is handed out byte for byte, without being parsed.
  Put("Save0", std::string("raw\xc3\xa9"));
  EXPECT_EQ(manager_->GetRawFileContent(), "raw\xc3\xa9");
  EXPECT_FALSE(manager_->NeedRecoverFromCorruptedSave());
  // The mere presence of this file decides, not its content, and a Save0 beside it makes no
  // difference.
  Put("Save0-Recovery", std::string("x"));
  EXPECT_TRUE(manager_->NeedRecoverFromCorruptedSave());
  EXPECT_FALSE(manager_->DisableAsync());
  manager_->SetDisableAsync(true);
  EXPECT_TRUE(manager_->DisableAsync());
}

TEST_F(SaveManagerTest, RecordForImport) {
  RegisterV0();
  PlayerSave record;
  record.level = 8;
  // The record goes to Save0-new and not to Save0, so a save in use stays untouched until the next
  // start.
  manager_->ParseRootToSaveFile(record, 0);
  EXPECT_EQ(StoredLevel("Save0-new"), 8);
  manager_->ParseRootToSaveFile(record, 3);
  EXPECT_TRUE(
      LogCapture().Contains(Engine::LogLevel::Error, "gameLoader 3 not exist. Cannot parse raw string into save file"));
  manager_ = std::make_unique<ConvertibleSaveManager>();
  // Pairs a saver for version 1 with a loader for version 0, so the loader is found and the lookup
  // of saver 0 is the one that fails.
  manager_->AddSaveLoadStrategy(std::make_shared<Saver1>(context_), std::make_shared<Loader0>(context_));
  manager_->ParseRootToSaveFile(record, 0);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "gameSaver 0 not exist. Cannot save file"));
  // The next start imports it.
  manager_ = std::make_unique<ConvertibleSaveManager>();
  RegisterV0();
  // The import still lies there from the first call; the two refused calls left it alone.
  manager_->Load();
  EXPECT_EQ(context_.level, 8);
}

struct Throwing : Kel::SaveLoad::ILoadStrategy<PlayerSave, TestContext> {
  // throw_with_nested stores the exception being handled at the time of the call; outside a
  // handler there is none to store.
  void Load(int, PlayerSave&, TestContext&, bool) override { std::throw_with_nested(std::runtime_error("outer")); }
};

TEST_F(SaveManagerTest, AsyncFormsCallTheirCallbackOnce) {
  RegisterV0();
  int saved = 0;
  manager_->SaveAsync([&] { ++saved; });
  // Checked without waiting: the callback has run by the time SaveAsync returns.
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(Storage().Exists("Save0"));

  auto loader = std::make_shared<Loader0>(context_);
  // Makes the load fail inside a strategy, after the file handling.
  loader->AddLoadStrategy(std::make_shared<Throwing>());
  manager_ = std::make_unique<ConvertibleSaveManager>();
  manager_->AddSaveLoadStrategy(std::make_shared<Saver0>(context_), loader);
  int loaded = 0;
  try {
    throw std::logic_error("inner");
  } catch (...) {
    // Only to make the strategy's nested exception carry an inner one.
    manager_->LoadAsync([&] { ++loaded; });
  }
  // The callback comes even though the load threw. The exception does not leave LoadAsync; its
  // outer and inner messages go to the log.
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "inner"));
  EXPECT_TRUE(LogCapture().Contains("outer"));
  EXPECT_THROW(manager_->Load(), std::runtime_error);  // the synchronous form passes it on
}

}  // namespace
}  // namespace SaveLoadTests
