/*
 * Runs the game's save step against files in the test's data folder, from a first start through
 * restarts to damaged and unreadable saves. InitSave loads the stored record into the live state
 * held by a context and returns a manager, whose Save writes that state back as Save0. A restart
 * drops the run, resets the process-wide state and builds a new run over the same folder. Two
 * failures are kept apart: a file with bad content is copied aside and may then be replaced, while
 * a file that cannot be read at all blocks saving.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "engine/runtime/process_state.hpp"
#include "engine/save_storage/save_game.hpp"
#include "games/save_load/game_save_strategies.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/recording_services.hpp"

namespace GamesTests {
namespace {

using Engine::FileFault;
using Engine::FileOperation;
using Engine::FileSystem;
using Games::Framework::Currency;
using Games::Framework::CurrencyType;
using Games::SaveLoad::GameSaveContext;
using Games::SaveLoad::GameSaveSetup;
using Games::SaveLoad::PlayerSave;
using Games::SaveLoad::SaveRoot;

// One run of the game: the live state the save step reads and fills, over a two-level catalogue
// whose first level has order 1.
struct GameRun {
  GameRun() {
    context.GameData = Games::GameData::New();
    context.CurrencyRepository = std::make_shared<Games::Framework::CurrencyRepository>();
    context.CurrencyRepository->AddCurrency(std::make_shared<Currency>("Coin", CurrencyType::Coin, 1e6f));
    context.CurrencyRepository->AddCurrency(std::make_shared<Currency>("Hint", CurrencyType::Hint, 1e6f));
    const auto rows = Rows({Content("a", "A"), Content("b", "B")});
    context.LevelRepository =
        std::make_shared<Games::RemoteLevel::SheetLevelRepository>(rows, std::vector{Order("A"), Order("B")});
    // The context shares these objects with the run, so a test can set them before a load and see
    // afterwards what the load changed.
    context.AudioService = audio;
    context.VibrationService = vibration;
  }
  float Hint() const { return context.CurrencyRepository->GetCurrency(CurrencyType::Hint)->TotalAmountFloat(); }

  // Member initializers run before the constructor body, so both services exist by the time the
  // body hands them to the context.
  std::shared_ptr<TestSupport::RecordingAudioService> audio = std::make_shared<TestSupport::RecordingAudioService>();
  std::shared_ptr<TestSupport::RecordingVibrationService> vibration =
      std::make_shared<TestSupport::RecordingVibrationService>();
  GameSaveContext context;
};

class GameSaveTest : public GamesTest {
 protected:
  // Ends the process state as a restart of the game does; the data folder and its files stay.
  void Restart() {
    // Read before the reset and set again after it, so the new process state points at the same
    // files.
    const auto folder = DataFolder();
    Engine::ResetProcessState();
    Engine::Paths::SetDataFolder(folder);
    Engine::Log::SetConsoleOutput(false);
    Games::RegisterGameTypes();
    log_ = std::make_shared<Engine::CaptureLogSink>();
    Engine::Log::AddCaptureSink(log_);
  }
  // After a restart this reads the sink added there, so a message logged before the restart cannot
  // satisfy a check made after it.
  bool Logged(std::string_view text) { return log_ ? log_->Contains(text) : LogCapture().Contains(text); }
  // A failed read comes back as empty bytes, which makes a comparison with the expected content
  // fail instead of throwing.
  static Engine::Bytes Stored(const std::string& name) {
    return Engine::SaveStorage::Default().TryReadAllBytes(name).value_or(Engine::Bytes{});
  }
  // Goes round the save format and writes the text as it is, which is how content that is no
  // record gets under a save's name.
  static void Put(const std::string& name, const std::string& text) {
    Engine::SaveStorage::Default().WriteAllBytes(name, Engine::Bytes(text.begin(), text.end()));
  }

  std::shared_ptr<Engine::CaptureLogSink> log_;
};

// Comparing the serialized bytes covers what the format writes without listing the fields here.
void ExpectSameRecord(const PlayerSave& a, const PlayerSave& b) {
  EXPECT_EQ(Engine::SaveFormat::Serialize(a), Engine::SaveFormat::Serialize(b));
}

TEST_F(GameSaveTest, FirstStartTakesTheRecordDefaultsAndTheFirstCatalogueLevel) {
  // The clock is set by hand so that the first session time can be compared exactly with a later
  // Now().
  Engine::Clock::SetUtcNow(Engine::DateTime(2026, 3, 4, 5, 6, 7, 0, Engine::DateTimeKind::Utc));
  GameRun run;
  // These are the opposite of the defaults, so the values 100 and true below can only come from
  // the load.
  run.audio->musicVol = run.audio->soundVol = 0;
  run.vibration->enabled = false;
  auto manager = GameSaveSetup::InitSave(run.context);
  const Games::GameData& data = *run.context.GameData;
  EXPECT_EQ(data.LevelTop(), 3);
  EXPECT_EQ(data.CurrentLevelOrder(), 1);
  EXPECT_EQ(data.LastCompletedLevelOrder(), 0);
  EXPECT_EQ(data.LastCompletedPremiumLevelOrder(), 0);
  EXPECT_EQ(data.CurrentPremiumLevelOrder(), 1);
  EXPECT_EQ(data.PremiumLevelTop(), 1);
  EXPECT_EQ(data.PremiumTopUnlock(), 1);
  EXPECT_EQ(run.Hint(), 0.0f);
  EXPECT_EQ(run.audio->musicVol, 100.0f);
  EXPECT_EQ(run.audio->soundVol, 100.0f);
  EXPECT_TRUE(run.vibration->enabled);
  EXPECT_EQ(data.FirstSessionTime, Engine::DateTime::Now());

  manager->Save();
  ASSERT_TRUE(manager->LastSaveSucceeded());
  const auto stored = Engine::SaveGame::Load<SaveRoot>("Save0");
  // Apart from the first session time, the stored record must equal a freshly constructed one: a
  // first start changes nothing else in it.
  PlayerSave expected;
  expected.FirstSessionTime = data.FirstSessionTime;
  ExpectSameRecord(*stored.PlayerSave, expected);
  EXPECT_EQ(stored.PlayerSave->CurrentMap, "156");
}

TEST_F(GameSaveTest, SaveSurvivesARestartFieldForField) {
  // Declared outside the block because the second run is compared with it after the first run is
  // gone.
  PlayerSave written;
  {
    GameRun run;
    auto manager = GameSaveSetup::InitSave(run.context);
    Games::GameData& data = *run.context.GameData;
    data.Sound = false;  // music stays on: the two buses load apart
    data.Vibration = false;
    // The seven orders differ from each other and from their defaults, so a dropped or swapped
    // field shows up after the reload.
    data.SetCurrentLevelOrder(7);
    data.SetLastCompletedLevelOrder(6);
    data.SetLevelTop(9);
    data.SetCurrentPremiumLevelOrder(2);
    data.SetLastCompletedPremiumLevelOrder(1);
    data.SetPremiumLevelTop(4);
    data.SetPremiumTopUnlock(5);
    data.SetRated(true);
    data.IsReceiveReward = true;
    data.GetUnlockLevels()->assign({3, 8});
    // Lies 90 seconds ahead, so a load that merely stamped the current time would not match.
    data.LastQuitTime = Engine::DateTime::Now() + Engine::TimeSpan::FromSeconds(90);
    data.CurrentSessionGameplayTime = Engine::TimeSpan::FromSeconds(42.5);
    run.context.CurrencyRepository->SetAmount(CurrencyType::Hint, 2.5f);
    manager->Save();
    ASSERT_TRUE(manager->LastSaveSucceeded());
    written = *Engine::SaveGame::Load<SaveRoot>("Save0").PlayerSave;
    EXPECT_EQ(written.Hint, 3);  // the whole amount, rounded up
    manager->Save();             // an unchanged record writes the same bytes
    ExpectSameRecord(*Engine::SaveGame::Load<SaveRoot>("Save0").PlayerSave, written);
  }
  // The first run and its manager are already destroyed here, so what the second run knows has to
  // come from the file.
  Restart();

  GameRun run;
  auto manager = GameSaveSetup::InitSave(run.context);
  const Games::GameData& data = *run.context.GameData;
  EXPECT_EQ(data.CurrentLevelOrder(), 7);  // not the first level: the save existed
  EXPECT_EQ(data.LastCompletedLevelOrder(), 6);
  EXPECT_EQ(data.LevelTop(), 9);
  EXPECT_EQ(data.CurrentPremiumLevelOrder(), 2);
  EXPECT_EQ(data.LastCompletedPremiumLevelOrder(), 1);
  EXPECT_EQ(data.PremiumLevelTop(), 4);
  EXPECT_EQ(data.PremiumTopUnlock(), 5);
  EXPECT_TRUE(data.Rated());
  EXPECT_TRUE(data.IsReceiveReward);
  EXPECT_EQ(*data.GetUnlockLevels(), (std::vector<int>{3, 8}));
  EXPECT_EQ(data.LastQuitTime, written.LastQuitTime);
  EXPECT_EQ(data.CurrentSessionGameplayTime, Engine::TimeSpan::FromSeconds(42.5));
  EXPECT_EQ(data.FirstSessionTime, written.FirstSessionTime);
  // The fraction is lost once and not again: 2.5 was stored as 3, and 3 loads and saves as 3. That
  // lets the record saved below match the earlier one byte for byte.
  EXPECT_EQ(run.Hint(), 3.0f);
  // The stored switch comes back as a volume: sound off is 0 and music on is 100.
  EXPECT_EQ(run.audio->soundVol, 0.0f);
  EXPECT_EQ(run.audio->musicVol, 100.0f);
  EXPECT_FALSE(run.vibration->enabled);

  manager->Save();
  ExpectSameRecord(*Engine::SaveGame::Load<SaveRoot>("Save0").PlayerSave, written);
}

TEST_F(GameSaveTest, RootWithoutPlayerRecordLoadsTheDefaultsAsAStoredSave) {
  SaveRoot empty;
  // The file itself can be read; it just holds no player record.
  empty.PlayerSave = nullptr;
  Engine::SaveGame::Save("Save0", empty);
  GameRun run;
  // A leftover in the live state that the load must overwrite with the default 1.
  run.context.GameData->SetCurrentLevelOrder(5);
  GameSaveSetup::InitSave(run.context);
  EXPECT_EQ(run.context.GameData->CurrentLevelOrder(), 1);
  EXPECT_EQ(run.context.GameData->LevelTop(), 3);
  // A first start would put the current time here, so MinValue shows that the file counted as an
  // existing save.
  EXPECT_EQ(run.context.GameData->FirstSessionTime, Engine::DateTime::MinValue());
}

// Bytes that are not this record, whatever they claim to be, are damaged: the reader knows one
// shape and creates nothing a file names.
TEST_F(GameSaveTest, UnreadableSaveSurvivesAStartAndALevelStart) {
  // Well-formed bytes of a different record type, to go with the plain text that is no save in any
  // form.
  Games::SaveLoad::LevelSave other{"x", Games::SaveLoad::LevelState::Playing};
  const auto otherBytes = Engine::SaveFormat::Serialize(other);
  for (const std::string& damaged :
       {std::string("not a save at all"), std::string(otherBytes.begin(), otherBytes.end())}) {
    SCOPED_TRACE(damaged);
    // Each round starts with an empty folder, so the second cannot pass by finding the copy that
    // the first one kept.
    std::filesystem::remove_all(DataFolder());
    std::filesystem::create_directories(DataFolder());
    Put("Save0", damaged);
    const Engine::Bytes original(damaged.begin(), damaged.end());
    {
      GameRun run;
      run.context.GameData->SetLevelTop(40);  // whatever the live state held before
      auto manager = GameSaveSetup::InitSave(run.context);
      EXPECT_FALSE(manager->LastLoadSucceeded());
      EXPECT_TRUE(Logged("playing on from the default progress"));
      EXPECT_EQ(run.context.GameData->LevelTop(), 3);
      EXPECT_EQ(run.context.GameData->CurrentLevelOrder(), 1);
      EXPECT_EQ(Stored("Save0-unreadable"), original);

      // A level start writes progress; the kept copy lets it replace the damaged file.
      run.context.GameData->SetCurrentLevelOrder(2);
      manager->Save();
      EXPECT_TRUE(manager->LastSaveSucceeded());
      EXPECT_EQ(Stored("Save0-unreadable"), original);
    }
    Restart();
    GameRun run;
    auto manager = GameSaveSetup::InitSave(run.context);
    // The replacement now loads as a normal save with the progress made after the failure, and
    // this good start leaves the kept copy alone.
    EXPECT_TRUE(manager->LastLoadSucceeded());
    EXPECT_EQ(run.context.GameData->CurrentLevelOrder(), 2);
    EXPECT_EQ(Stored("Save0-unreadable"), original);
  }
}

TEST_F(GameSaveTest, SaveThatCannotBeReadIsNeverReplacedByDefaults) {
  {
    GameRun run;
    auto manager = GameSaveSetup::InitSave(run.context);
    run.context.GameData->SetLevelTop(12);
    manager->Save();
  }
  const Engine::Bytes stored = Stored("Save0");
  Restart();
  // Reads of Save0 fail while other operations go through, so the refused save below is a decision
  // of the save code and not a failed write.
  FileSystem::SetFaultInjector([](FileOperation operation, const std::filesystem::path& path) {
    return operation == FileOperation::Read && path.filename() == "Save0"
               ? FileFault::Fail(std::make_error_code(std::errc::io_error))
               : FileFault::None();
  });
  {
    GameRun run;
    auto manager = GameSaveSetup::InitSave(run.context);
    EXPECT_TRUE(Logged("playing on from the default progress"));
    EXPECT_EQ(run.context.GameData->LevelTop(), 3);
    run.context.GameData->SetCurrentLevelOrder(2);  // a level start
    manager->Save();
    // The file may still hold good progress and no copy of it could be made, so the manager
    // refuses to write over it.
    EXPECT_FALSE(manager->LastSaveSucceeded());
  }
  // Has to be removed first, because the next check reads Save0 itself and would be failed as
  // well.
  FileSystem::SetFaultInjector(nullptr);
  EXPECT_EQ(Stored("Save0"), stored);
  Restart();
  GameRun run;
  GameSaveSetup::InitSave(run.context);
  // The 12 from the first run is back, neither the default 3 nor the state of the blocked run.
  EXPECT_EQ(run.context.GameData->LevelTop(), 12);
}

TEST_F(GameSaveTest, RawTextIsNeverParsed) {
  GameRun run;
  Games::SaveLoad::GameLoader loader(run.context);
  // Starts out non-null so that the null below proves the loader cleared it.
  std::shared_ptr<Kel::SaveLoad::ISaveRoot> root = std::make_shared<SaveRoot>();
  EXPECT_FALSE(loader.LoadFromRaw("anything", root, true));
  EXPECT_EQ(root, nullptr);
}

}  // namespace
}  // namespace GamesTests
