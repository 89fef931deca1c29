/*
 * Makes chosen or random file operations fail while a save manager saves and loads, and checks
 * which files and which progress survive. A test sets an injector, saves or starts, clears the
 * injector and then looks at the manager's result, the log and the folder. The folder outlives
 * Start(), which swaps context and manager for new ones, so a second Start() stands for a restart
 * of the game. The injector stays in force until it is cleared, so that has to happen before a
 * step that is meant to run undisturbed.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "tests/kel/save_load/save_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace SaveLoadTests {
namespace {

using Engine::FileFault;
using Engine::FileOperation;
using Engine::FileSystem;
using Kel::SaveLoad::ConvertibleSaveManager;

// The `nth` operation of one kind on one file of the data folder fails, and so do the
// `times - 1` such operations after it. A copy is a read of its source and a write of its target.
struct Fault {
  FileOperation operation;
  std::string file;
  // Counted from 1: with `nth` 2 and `times` 2, operations 2 and 3 fail and the fourth goes
  // through.
  int nth = 1;
  int times = 1;
};

// Each fault keeps its own count of matching operations. The first fault in the list that is due
// answers the operation, and the faults after it do not count that one.
Engine::FaultInjector Inject(std::vector<Fault> faults) {
  struct State {
    std::mutex mutex;
    std::vector<Fault> faults;
    std::vector<int> seen;
  };
  // Shared ownership keeps one set of counts however often the returned function object is copied,
  // and keeps it alive after Inject returns.
  auto state = std::make_shared<State>();
  // Sized before the move below, after which the size of `faults` can no longer be relied on.
  state->seen.assign(faults.size(), 0);
  state->faults = std::move(faults);
  return [state](FileOperation operation, const std::filesystem::path& path) {
    std::lock_guard lock(state->mutex);
    for (size_t i = 0; i < state->faults.size(); ++i) {
      const Fault& fault = state->faults[i];
      // Only the last part of the path is compared, and in full, so a fault on Save0 does not
      // touch Save0-backup.
      if (fault.operation != operation || path.filename() != fault.file) continue;
      const int n = ++state->seen[i];
      if (n >= fault.nth && n < fault.nth + fault.times)
        return FileFault::Fail(std::make_error_code(std::errc::io_error));
    }
    return FileFault::None();
  };
}

class SaveManagerFaultTest : public TestSupport::KelTest {
 protected:
  void TearDown() override {
    // A failed ASSERT leaves a test with its injector still set, and the one in the random test
    // refers to locals of that test, so it must not be called any more.
    FileSystem::SetFaultInjector(nullptr);
    KelTest::TearDown();
  }
  // A new start of the game: a fresh context and manager, then the start-up load.
  void Start(bool withVersion1 = false) {
    // Assigned in place: the strategies work on this very object, which is how a test sees the
    // loaded level. Clearing it makes sure that the level comes from the disk.
    context_ = {};
    manager_ = std::make_unique<ConvertibleSaveManager>();
    manager_->AddSaveLoadStrategy(std::make_shared<Saver0>(context_), std::make_shared<Loader0>(context_));
    if (withVersion1)
      manager_->AddSaveLoadStrategy(std::make_shared<Saver1>(context_), std::make_shared<Loader1>(context_));
    manager_->Load();
  }
  void SaveLevel(int level) {
    context_.level = level;
    manager_->Save();
  }
  void Reset() {
    // The injector goes first so that no fault of one case reaches the next. The log is emptied so
    // that an old message cannot satisfy a later check.
    FileSystem::SetFaultInjector(nullptr);
    std::filesystem::remove_all(Engine::Paths::DataFolder());
    std::filesystem::create_directories(Engine::Paths::DataFolder());
    LogCapture().Clear();
  }
  static Engine::SaveStorage Storage() { return Engine::SaveStorage::Default(); }
  static void Put(const std::string& name, const std::string& text) {
    Storage().WriteAllBytes(name, Engine::Bytes(text.begin(), text.end()));
  }
  static std::string Text(const std::string& name) {
    const auto bytes = Storage().ReadAllBytes(name);
    return {bytes.begin(), bytes.end()};
  }
  static std::vector<std::string> Files() { return Storage().ListFiles(); }

  // Declared before the manager, so it is destroyed after the strategies that work on it.
  TestContext context_;
  std::unique_ptr<ConvertibleSaveManager> manager_;
};

TEST_F(SaveManagerFaultTest, SaveThatFailsTwiceOverIsRecoveredAndThenSuperseded) {
  Start();
  SaveLevel(1);
  // The write fails, and so does moving the backup back: only the safety copies are left.
  FileSystem::SetFaultInjector(Inject({{FileOperation::Write, "Save0"}, {FileOperation::Move, "Save0"}}));
  SaveLevel(2);
  FileSystem::SetFaultInjector(nullptr);
  EXPECT_FALSE(manager_->LastSaveSucceeded());
  EXPECT_EQ(Files(), (std::vector<std::string>{"Save0-Recovery", "Save0-backup"}));

  // Both copies still hold level 1 here. The save that succeeds makes them superfluous and removes
  // them.
  SaveLevel(3);
  EXPECT_TRUE(manager_->LastSaveSucceeded());
  EXPECT_EQ(Files(), std::vector<std::string>{"Save0"});
  Start();
  EXPECT_EQ(context_.level, 3);

  // Killed before the next save: the copies stand in for the missing save.
  FileSystem::SetFaultInjector(Inject({{FileOperation::Write, "Save0"}, {FileOperation::Move, "Save0"}}));
  SaveLevel(4);
  FileSystem::SetFaultInjector(nullptr);
  // Level 4 never got into Save0, so the start goes back to level 3 and puts it in place as Save0
  // again.
  Start();
  EXPECT_TRUE(manager_->LastLoadSucceeded());
  EXPECT_EQ(context_.level, 3);
  EXPECT_EQ(Files(), std::vector<std::string>{"Save0"});
}

TEST_F(SaveManagerFaultTest, CopyLeftBesideAGoodSaveNeverReplacesIt) {
  const Fault cases[] = {{FileOperation::Delete, "Save0-Recovery"}, {FileOperation::Delete, "Save0-backup"}};
  for (const Fault& fault : cases) {
    SCOPED_TRACE(fault.file);
    Reset();
    Start();
    SaveLevel(1);
    FileSystem::SetFaultInjector(Inject({fault}));
    SaveLevel(2);
    FileSystem::SetFaultInjector(nullptr);
    // A copy that cannot be deleted is logged but does not make the save a failure. That copy
    // holds level 1; the next start must load level 2 and finish the clean-up.
    EXPECT_TRUE(manager_->LastSaveSucceeded());
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "could not be removed"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Save0", fault.file}));
    Start();
    EXPECT_EQ(context_.level, 2);
    EXPECT_EQ(Files(), std::vector<std::string>{"Save0"});
  }
}

// One failed read is made good by a second try, two make the load fail. A save that cannot be read
// may still be sound, so it is not set aside as damaged, and the manager refuses to save over it
// until a load succeeds.
TEST_F(SaveManagerFaultTest, ReadErrorAtLoadKeepsTheSaveFromBeingReplaced) {
  struct Case {
    int failedReads;
    bool loaded;
  };
  for (const Case c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.failedReads);
    Reset();
    Start();
    SaveLevel(4);
    // A stale recovery copy beside the save must not stand in for it while it cannot be read.
    Put("Save0-Recovery", "older");
    FileSystem::SetFaultInjector(Inject({{FileOperation::Read, "Save0", 1, c.failedReads}}));
    Start();
    FileSystem::SetFaultInjector(nullptr);
    EXPECT_EQ(manager_->LastLoadSucceeded(), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(context_.level, 4);
      continue;
    }
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Save Save0 could not be read; it is left as it is"));
    // The injector is off by now, so the refusal comes from the failed load that the manager
    // remembers, not from the disk.
    SaveLevel(1);
    EXPECT_FALSE(manager_->LastSaveSucceeded());
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Game not saved version 0: the last load failed"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Save0", "Save0-Recovery"}));
    Start();
    EXPECT_EQ(context_.level, 4);
  }
}

TEST_F(SaveManagerFaultTest, FailedImportIsSetAsideAndTheSavesFromBeforeItStay) {
  auto storeV1 = [](int level) {
    PlayerSaveV1 record;
    record.level = level;
    Engine::SaveGame::Save("Save1", record);
  };
  struct Case {
    const char* what;
    bool twoVersions;
    std::function<void()> before;
    std::vector<Fault> faults;
    int loaded;
    std::vector<std::string> files;
    std::string keptImport;  // content of "Save0-unreadable"; empty: none
  };
  // The read faults name Save0, yet the import is the file they hit: it is expected to be in place
  // as Save0 by the time it is read. One failed read still gives level 9; two give level 3 from
  // the save before it, with the import kept whole as Save0-unreadable. With two versions
  // registered, an old Save0 that stands in is also converted, so it ends as Save1.
  const Case cases[] = {
      {"damaged import over version 1",
       true,
       [&] {
         storeV1(5);
         Put("Save0-new", "broken");
       },
       {},
       5,
       {"Save0-unreadable", "Save1"},
       "broken"},
      {"damaged import over an unconverted version 0",
       true,
       [] {
         Storage().WriteAllBytes("Save0", RecordBytes(4));
         Put("Save0-new", "broken");
       },
       {},
       4,
       {"Save0-unreadable", "Save1"},
       "broken"},
      {"import read once in vain",
       false,
       [] {
         Storage().WriteAllBytes("Save0", RecordBytes(3));
         Storage().WriteAllBytes("Save0-new", RecordBytes(9));
       },
       {{FileOperation::Read, "Save0", 1, 1}},
       9,
       {"Save0"},
       ""},
      {"import read twice in vain",
       false,
       [] {
         Storage().WriteAllBytes("Save0", RecordBytes(3));
         Storage().WriteAllBytes("Save0-new", RecordBytes(9));
       },
       {{FileOperation::Read, "Save0", 1, 2}},
       3,
       {"Save0", "Save0-unreadable"},
       "L9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    c.before();
    FileSystem::SetFaultInjector(Inject(c.faults));
    Start(c.twoVersions);
    FileSystem::SetFaultInjector(nullptr);
    EXPECT_TRUE(manager_->LastLoadSucceeded());
    EXPECT_EQ(context_.level, c.loaded);
    EXPECT_EQ(Files(), c.files);
    // "L9" is a marker for a record of level 9, which is compared by level; other texts are
    // compared byte for byte.
    if (c.keptImport == "L9") {
      EXPECT_EQ(Engine::SaveGame::Load<PlayerSave>("Save0-unreadable").level, 9);
    } else if (!c.keptImport.empty()) {
      EXPECT_EQ(Text("Save0-unreadable"), c.keptImport);
    }
    // The next save and every later start go on from the good save.
    SaveLevel(c.loaded + 1);
    EXPECT_TRUE(manager_->LastSaveSucceeded());
    Start(c.twoVersions);
    EXPECT_TRUE(manager_->LastLoadSucceeded());
    EXPECT_EQ(context_.level, c.loaded + 1);
    // A second start shows that the first one did not bring the set-aside import or an older save
    // back.
    Start(c.twoVersions);
    EXPECT_EQ(context_.level, c.loaded + 1);
  }
}

// The first copy has no number and the next one ends in -2. A new copy takes a free name and never
// overwrites an earlier one, as each may be the only trace of a different damage.
TEST_F(SaveManagerFaultTest, EveryUnreadableCopyIsKeptUpToTheBound) {
  Start();
  Put("Save0-unreadable", "first damage");
  Put("Save0", "second damage");
  Start();
  EXPECT_FALSE(manager_->LastLoadSucceeded());
  EXPECT_EQ(Text("Save0-unreadable"), "first damage");
  EXPECT_EQ(Text("Save0-unreadable-2"), "second damage");
  // The same damaged save at the next start is not copied again.
  Start();
  EXPECT_TRUE(LogCapture().Contains("it is kept already as Save0-unreadable-2"));
  SaveLevel(1);  // its damaged save is kept, so the game may save over it
  EXPECT_TRUE(manager_->LastSaveSucceeded());
  // Save0 and its two unreadable copies.
  EXPECT_EQ(Files().size(), 3u);

  // Names 1 and 2 are taken, so filling up starts at 3 and leaves no free name.
  for (int n = 3; n <= ConvertibleSaveManager::MaxUnreadableCopies; ++n)
    Put("Save0-unreadable-" + std::to_string(n), "damage " + std::to_string(n));
  Put("Save0", "one damage too many");
  Start();
  EXPECT_TRUE(LogCapture().Contains("no copy of it can be kept"));
  // With no copy kept, saving would destroy the only instance of these bytes, so the save is
  // refused.
  SaveLevel(2);
  EXPECT_FALSE(manager_->LastSaveSucceeded());
  EXPECT_EQ(Text("Save0"), "one damage too many");
}

// For random runs of saves, restarts and injected failures of every file operation, a load never
// gives older progress than the last save reported as successful, and no successful save ever
// goes back behind it.
TEST_F(SaveManagerFaultTest, LoadNeverGoesBehindTheLastSuccessfulSave) {
  // Thousands of flushed writes: on a memory file system, where a flush costs nothing, when there
  // is one.
  std::error_code error;
  const auto memoryFolder = std::filesystem::path("/dev/shm") / DataFolder().filename();
  // The result is false when the folder cannot be made and also when it exists already; the test
  // then stays in its ordinary data folder.
  if (std::filesystem::create_directories(memoryFolder, error)) Engine::Paths::SetDataFolder(memoryFolder);
  // Its destructor also runs when a failed ASSERT leaves the test early, so the data folder is set
  // back in that case too.
  struct Restore {
    std::filesystem::path folder, memory;
    ~Restore() {
      Engine::Paths::SetDataFolder(folder);
      std::error_code ignored;
      std::filesystem::remove_all(memory, ignored);
    }
  } restore{DataFolder(), memoryFolder};
  const unsigned firstSeed = std::random_device{}();
  for (unsigned run = 0; run < 60; ++run) {
    const unsigned seed = firstSeed + run;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Reset();
    std::mt19937 random(seed);
    std::bernoulli_distribution failing(0.12);
    std::uniform_int_distribution<size_t> tornBytes(0, 40);
    // About 12 in 100 operations fail. Of the failing writes, 12 in 100 are torn instead, which is
    // about 1.4 in 100 of all writes. Faults and steps draw from the same generator, so a change
    // in the order of file operations changes the whole run for a given seed.
    FileSystem::SetFaultInjector([&](FileOperation operation, const std::filesystem::path&) {
      if (!failing(random)) return FileFault::None();
      if (operation == FileOperation::Write && failing(random)) return FileFault::Torn(tornBytes(random));
      return FileFault::Fail(
          std::make_error_code(failing(random) ? std::errc::no_space_on_device : std::errc::io_error));
    });
    // A load may give a level between these two: after a good save of 5 and a failed one of 6,
    // either may be found on disk.
    int lastGood = 0;
    int highestTried = 0;
    Start();
    for (int step = 0; step < 150; ++step) {
      if (std::uniform_int_distribution<int>(0, 9)(random) < 7) {
        ++context_.level;
        highestTried = std::max(highestTried, context_.level);
        manager_->Save();
        if (manager_->LastSaveSucceeded()) {
          // After a failed load the context starts afresh, below `lastGood`. A save from there
          // must be refused, or it would trip this check.
          ASSERT_GE(context_.level, lastGood) << "step " << step << ": a save went behind the last good one";
          lastGood = context_.level;
        }
      } else {
        Start();
        // A load may fail while faults are on; only one that claims success is held to the bounds.
        if (manager_->LastLoadSucceeded()) {
          ASSERT_GE(context_.level, lastGood) << "step " << step;
          ASSERT_LE(context_.level, highestTried) << "step " << step;
        }
      }
    }
    FileSystem::SetFaultInjector(nullptr);
    // With the faults gone, no failure is excused: whatever state the run left on disk must load.
    Start();
    ASSERT_TRUE(manager_->LastLoadSucceeded());
    ASSERT_GE(context_.level, lastGood);
  }
}

}  // namespace
}  // namespace SaveLoadTests
