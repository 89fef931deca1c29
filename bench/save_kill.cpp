// Reliability run of the save manager: a child process saves ever higher levels and is killed
// with SIGKILL at a random moment, then a fresh start loads the save. Repeated (1,000 times by
// default); reports how many loads gave the last or the previous complete save, which should be
// all of them.
//
//   bench_save_kill [rounds] [seed]
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "tests/kel/save_load/save_kill_child.hpp"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: %s [rounds > 0] [seed]\n", argv[0]);
    return 2;
  }
  char folderTemplate[] = "/tmp/save_kill.XXXXXX";
  if (!::mkdtemp(folderTemplate)) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::filesystem::path folder = folderTemplate;
  Engine::Paths::SetDataFolder(folder);
  Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);

  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 12000);
  int lastOrPrevious = 0, failedLoads = 0, wrongSave = 0, damagedRecord = 0, killsAfterSave = 0;
  int known = 0;
  for (int round = 0; round < rounds; ++round) {
    const int lastReported = SaveLoadTests::SaveAndKill(known, std::chrono::microseconds(delayMicros(random)));
    if (lastReported < 0) {
      std::perror("pipe or fork");
      return 2;
    }
    if (lastReported != known) ++killsAfterSave;

    const SaveLoadTests::AfterKill after = SaveLoadTests::LoadAfterKill();
    // The save in flight when the kill came may or may not have completed.
    if (!after.loaded) {
      ++failedLoads;
    } else if (after.level != lastReported && after.level != lastReported + 1) {
      ++wrongSave;
    } else if (!after.whole) {
      ++damagedRecord;
    } else {
      ++lastOrPrevious;
    }
    known = after.loaded ? after.level : known;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  std::printf("save kill run: seed %u, %d rounds, %d kills after a completed save, %d saves reached\n", seed, rounds,
              killsAfterSave, known);
  std::printf(
      "loads giving the last or previous complete save: %d of %d (failed loads %d, other save %d, "
      "damaged record %d)\n",
      lastOrPrevious, rounds, failedLoads, wrongSave, damagedRecord);
  return lastOrPrevious == rounds ? 0 : 1;
}
