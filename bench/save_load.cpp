// Save and load of a realistic player record through the save manager, beside writing and
// reading the same bytes with plain file calls and the same flushes (temporary file, fsync,
// rename, folder fsync). The budget is the ratio of the two.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "kel/save_load/base_game_loader.hpp"
#include "kel/save_load/base_game_saver.hpp"
#include "kel/save_load/convertible_save_manager.hpp"

namespace {

enum class Difficulty { Easy, Normal, Hard };

}  // namespace

// A specialisation has to stand in a namespace that encloses the template's own, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct Engine::EnumNames<Difficulty> {
  static constexpr std::pair<Difficulty, std::string_view> Members[] = {
      {Difficulty::Easy, "Easy"}, {Difficulty::Normal, "Normal"}, {Difficulty::Hard, "Hard"}};
};

namespace {

// A new member also needs a line in Describe, or the schema doesn't know it and the benchmarks
// measure a record without it.
struct Progress : Kel::SaveLoad::ISaveRoot {
  int version = 1, currentLevel = 0, highestLevel = 0, coins = 0, gems = 0, hints = 0, lives = 0, stars = 0;
  int skips = 0, revives = 0, adsWatched = 0, sessions = 0, dailyStreak = 0, lastDailyDay = 0, tutorialStep = 0;
  int musicVolume = 0, soundVolume = 0, playMinutes = 0, purchases = 0, failsInRow = 0, rateShownCount = 0;
  std::int64_t firstOpenTicks = 0, lastOpenTicks = 0, totalPlayTicks = 0;
  bool musicOn = true, soundOn = true, vibrationOn = true, noAds = false, rated = false, consentGiven = false;
  float adProgress = 0, hintProgress = 0;
  double spentMoney = 0;
  std::string playerName, country, abGroup, lastLevelId;
  Difficulty difficulty = Difficulty::Normal;
  Engine::DateTime lastSaveTime;
  std::vector<int> levelStars, levelAttempts, unlockedSkins;
  std::vector<std::string> completedLevelIds, seenDialogs, claimedRewards;

  // The saver and the loader below report the same version, 0, so the record is written and read
  // as one version.
  int SaveRootVersion() const override { return 0; }
  // The strings and vectors are held by value and can't be null, so there is nothing to repair.
  void FixNullSaveContainers() override {}
  static void Describe(Engine::Schema<Progress>& s) {
    s.Field("version", &Progress::version)
        .Field("currentLevel", &Progress::currentLevel)
        .Field("highestLevel", &Progress::highestLevel)
        .Field("coins", &Progress::coins)
        .Field("gems", &Progress::gems)
        .Field("hints", &Progress::hints)
        .Field("lives", &Progress::lives)
        .Field("stars", &Progress::stars)
        .Field("skips", &Progress::skips)
        .Field("revives", &Progress::revives)
        .Field("adsWatched", &Progress::adsWatched)
        .Field("sessions", &Progress::sessions)
        .Field("dailyStreak", &Progress::dailyStreak)
        .Field("lastDailyDay", &Progress::lastDailyDay)
        .Field("tutorialStep", &Progress::tutorialStep)
        .Field("musicVolume", &Progress::musicVolume)
        .Field("soundVolume", &Progress::soundVolume)
        .Field("playMinutes", &Progress::playMinutes)
        .Field("purchases", &Progress::purchases)
        .Field("failsInRow", &Progress::failsInRow)
        .Field("rateShownCount", &Progress::rateShownCount)
        .Field("firstOpenTicks", &Progress::firstOpenTicks)
        .Field("lastOpenTicks", &Progress::lastOpenTicks)
        .Field("totalPlayTicks", &Progress::totalPlayTicks)
        .Field("musicOn", &Progress::musicOn)
        .Field("soundOn", &Progress::soundOn)
        .Field("vibrationOn", &Progress::vibrationOn)
        .Field("noAds", &Progress::noAds)
        .Field("rated", &Progress::rated)
        .Field("consentGiven", &Progress::consentGiven)
        .Field("adProgress", &Progress::adProgress)
        .Field("hintProgress", &Progress::hintProgress)
        .Field("spentMoney", &Progress::spentMoney)
        .Field("playerName", &Progress::playerName)
        .Field("country", &Progress::country)
        .Field("abGroup", &Progress::abGroup)
        .Field("lastLevelId", &Progress::lastLevelId)
        .Field("difficulty", &Progress::difficulty)
        .Field("lastSaveTime", &Progress::lastSaveTime)
        .Field("levelStars", &Progress::levelStars)
        .Field("levelAttempts", &Progress::levelAttempts)
        .Field("unlockedSkins", &Progress::unlockedSkins)
        .Field("completedLevelIds", &Progress::completedLevelIds)
        .Field("seenDialogs", &Progress::seenDialogs)
        .Field("claimedRewards", &Progress::claimedRewards);
  }
};

// The values are fixed, with no clock or random source, so the manager's and the plain benchmarks
// start from equal records. Members not set here keep their defaults. The six lists hold 3 * 150 +
// 12 + 20 + 30 = 512 entries together, which makes up most of the record.
Progress Realistic() {
  Progress p;
  p.currentLevel = 143;
  p.highestLevel = 150;
  p.coins = 12345;
  p.playerName = "Player 7";
  p.country = "DE";
  p.abGroup = "B";
  p.lastLevelId = "level_150";
  p.lastSaveTime = Engine::DateTime(2024, 5, 6, 7, 8, 9, 0, Engine::DateTimeKind::Utc);
  // Level 7, for example, gets 7 % 4 = 3 stars, 1 + 7 % 5 = 3 attempts and the id "level_7".
  for (int i = 0; i < 150; ++i) {
    p.levelStars.push_back(i % 4);
    p.levelAttempts.push_back(1 + i % 5);
    p.completedLevelIds.push_back("level_" + std::to_string(i));
  }
  for (int i = 0; i < 12; ++i) p.unlockedSkins.push_back(i);
  for (int i = 0; i < 20; ++i) p.seenDialogs.push_back("dialog_" + std::to_string(i));
  for (int i = 0; i < 30; ++i) p.claimedRewards.push_back("daily_" + std::to_string(i));
  return p;
}

struct GameState {
  Progress live = Realistic();
};

// The live record is copied, because the game state must keep its own after a save. The cost of
// that copy is part of the manager's save figure.
struct Out : Kel::SaveLoad::ISaveStrategy<Progress, GameState> {
  void Save(int, Progress& root, GameState& c) override { root = c.live; }
};
// The loaded record is moved into the game state, so its strings and lists change hands without a
// copy. Afterwards the root's contents are unspecified, so a strategy added to run after this one
// couldn't rely on them.
struct In : Kel::SaveLoad::ILoadStrategy<Progress, GameState> {
  void Load(int, Progress& root, GameState& c, bool) override { c.live = std::move(root); }
};
struct Saver : Kel::SaveLoad::BaseGameSaver<Progress, GameState> {
  explicit Saver(GameState& c) : BaseGameSaver(c) { AddSaveStrategy(std::make_shared<Out>()); }
  int SaveFileVersion() const override { return 0; }
  Engine::SaveSettings SaveGameSettings() const override { return {}; }
};
struct Loader : Kel::SaveLoad::BaseGameLoader<Progress, GameState> {
  explicit Loader(GameState& c) : BaseGameLoader(c) { AddLoadStrategy(std::make_shared<In>()); }
  int SaveFileVersion() const override { return 0; }
  // Refuses all raw input and leaves the root as it was, so this loader never gets a record this
  // way.
  bool LoadFromRaw(std::string_view, std::shared_ptr<Kel::SaveLoad::ISaveRoot>&, bool) override { return false; }
};

// The setup sits in the initialiser of a static local, so it runs once, on the first call, however
// many benchmarks ask for the folder. It also points the engine's data folder there and turns
// logging off. The process id in the name keeps two runs at the same time apart.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / ("kel-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    Engine::Paths::SetDataFolder(f);
    Engine::Log::SetEnabled(false);
    return f;
  }();
  return folder;
}

void BM_ManagerSave(benchmark::State& state) {
  // Called for its side effects: the data folder has to be set before the manager saves or loads.
  Folder();
  // Declared before the manager so that it is destroyed after it; the saver and the loader are
  // both built on a reference to this object.
  GameState context;
  Kel::SaveLoad::ConvertibleSaveManager manager;
  manager.AddSaveLoadStrategy(std::make_shared<Saver>(context), std::make_shared<Loader>(context));
  for (auto _ : state) {
    // Changes the record before each save, so no two saves in the loop write the same coins: the
    // first writes 12346, the next 12347.
    ++context.live.coins;
    manager.Save();
  }
  // Read after the loop, so the file exists and the size lookup isn't timed. The label shows how
  // many bytes the save figure stands for.
  state.SetLabel(std::to_string(std::filesystem::file_size(Folder() / "Save0")) + " bytes");
}

void BM_ManagerLoad(benchmark::State& state) {
  Folder();
  GameState context;
  Kel::SaveLoad::ConvertibleSaveManager manager;
  manager.AddSaveLoadStrategy(std::make_shared<Saver>(context), std::make_shared<Loader>(context));
  // Writes the file the loop loads, so the benchmark doesn't depend on another one having run
  // first.
  manager.Save();
  for (auto _ : state) {
    manager.Load();
    benchmark::DoNotOptimize(context.live.coins);
  }
}

// One atomic replace with plain calls: temporary file, write, fsync, rename, folder fsync.
void PlainReplace(const std::filesystem::path& folder, const std::string& name, const Engine::Bytes& bytes) {
  // The temporary file lies in the target's own folder because a rename replaces a file atomically
  // only within one file system.
  const auto temp = folder / (name + ".plain.tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The data is flushed before the rename, so that after a power cut the final name doesn't point
  // at a file whose contents never reached the disk.
  if (::write(fd, bytes.data(), bytes.size()) < 0) std::abort();
  ::fsync(fd);
  ::close(fd);
  ::rename(temp.c_str(), (folder / name).c_str());
  // The rename changes the folder, not the file, so the folder needs a flush of its own before the
  // new name is sure to last.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
}

// The buffer gets the file's current size first, and the read then fills it in one call.
Engine::Bytes PlainRead(const std::filesystem::path& path) {
  Engine::Bytes bytes(std::filesystem::file_size(path));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (::read(fd, bytes.data(), bytes.size()) < 0) std::abort();
  ::close(fd);
  return bytes;
}

// The same file work a save does (recovery copy, backup copy, the save), each an atomic replace
// of the same bytes, plus the deletes — without the object graph and the manager.
void BM_PlainSave(benchmark::State& state) {
  // The subfolder keeps this Save0 apart from the one the manager writes in the folder above.
  const auto folder = Folder() / "plain";
  std::filesystem::create_directories(folder);
  // Serialised once, outside the loop, so the figure holds file work only.
  const Engine::Bytes bytes = Engine::SaveFormat::Serialize(Realistic());
  // The loop starts by reading Save0, so it has to exist before the first iteration.
  PlainReplace(folder, "Save0", bytes);
  for (auto _ : state) {
    // Each iteration does two reads, three replaces and two deletes. With two flushes per replace
    // that makes six flushes, which is likely to outweigh the copying of the bytes.
    PlainReplace(folder, "Save0-Recovery", PlainRead(folder / "Save0"));
    PlainReplace(folder, "Save0-backup", PlainRead(folder / "Save0"));
    PlainReplace(folder, "Save0", bytes);
    ::unlink((folder / "Save0-backup").c_str());
    ::unlink((folder / "Save0-Recovery").c_str());
  }
}

void BM_PlainLoad(benchmark::State& state) {
  const auto folder = Folder() / "plain";
  std::filesystem::create_directories(folder);
  PlainReplace(folder, "Save0", Engine::SaveFormat::Serialize(Realistic()));
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(folder / "Save0"));
}

// Each manager benchmark is registered right before its plain counterpart and uses the same unit,
// so the two figures of a ratio stand on neighbouring lines.
BENCHMARK(BM_ManagerSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManagerLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// Decodes the same record from memory, with no file and no manager. Set beside the manager's load
// and the plain read, it shows how much of a load is spent on turning bytes into the record.
void BM_DecodeOnly(benchmark::State& state) {
  const Engine::Bytes bytes = Engine::SaveFormat::Serialize(Realistic());
  for (auto _ : state) benchmark::DoNotOptimize(Engine::SaveFormat::Deserialize<Progress>(bytes));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
BENCHMARK_MAIN();
