#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "tests/kel/save_load/save_test_types.hpp"

// The two halves of a kill-while-saving run, shared by the crash test and the reliability
// program in bench/.
namespace SaveLoadTests {

// The child: load, then save ever higher levels, telling the parent over `reportFd` each level
// whose save completed. Ends by itself after `lifetime`, in case the parent is gone.
[[noreturn]] inline void SaveForever(int reportFd, std::chrono::milliseconds lifetime = std::chrono::seconds(5)) {
  TestContext context;
  Kel::SaveLoad::ConvertibleSaveManager manager;
  manager.AddSaveLoadStrategy(std::make_shared<Saver0>(context), std::make_shared<Loader0>(context));
  manager.Load();
  const auto deadline = std::chrono::steady_clock::now() + lifetime;
  while (std::chrono::steady_clock::now() < deadline) {
    ++context.level;
    context.unlocked.assign(static_cast<size_t>(context.level % 7), "level-" + std::to_string(context.level));
    manager.Save();
    const std::int32_t saved = context.level;
    if (::write(reportFd, &saved, sizeof saved) != sizeof saved) break;
  }
  ::_exit(0);
}

// One round: forks a child that saves ever higher levels, waits (bounded) for its first completed
// save so the kill lands among saves rather than at start-up, kills it with SIGKILL after
// `delay`, and returns the last level it reported saved (`known` when it reported none), or -1
// when the pipe or the fork could not be made.
inline int SaveAndKill(int known, std::chrono::microseconds delay) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return -1;
  }
  if (child == 0) {
    ::close(fds[0]);
    SaveForever(fds[1]);
  }
  ::close(fds[1]);
  int lastReported = known;
  std::int32_t level = 0;
  pollfd ready{fds[0], POLLIN, 0};
  if (::poll(&ready, 1, 3000) == 1 && ::read(fds[0], &level, sizeof level) == sizeof level) lastReported = level;
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  while (::read(fds[0], &level, sizeof level) == sizeof level) lastReported = level;
  ::close(fds[0]);
  return lastReported;
}

// What a start after the kill finds.
struct AfterKill {
  bool loaded = false;  // the load handed a save to the game
  int level = 0;
  bool whole = false;  // the loaded record is the one that level's save wrote
};

inline AfterKill LoadAfterKill() {
  TestContext context;
  Kel::SaveLoad::ConvertibleSaveManager manager;
  manager.AddSaveLoadStrategy(std::make_shared<Saver0>(context), std::make_shared<Loader0>(context));
  manager.Load();
  AfterKill result;
  result.loaded = manager.LastLoadSucceeded();
  result.level = context.level;
  result.whole = context.unlocked.size() == static_cast<size_t>(context.level % 7);
  return result;
}

}  // namespace SaveLoadTests
