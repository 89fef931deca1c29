#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "tests/kel/save_load/save_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace SaveLoadTests {
namespace {

class SaveCrashIntegration : public TestSupport::KelTest {};

// The child: load, then save ever higher levels, telling the parent each level that is saved.
[[noreturn]] void SaveForever(int reportFd) {
  TestContext context;
  Kel::SaveLoad::ConvertibleSaveManager manager;
  manager.AddSaveLoadStrategy(std::make_shared<Saver0>(context), std::make_shared<Loader0>(context));
  manager.Load();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);  // if the parent is gone
  while (std::chrono::steady_clock::now() < deadline) {
    ++context.level;
    context.unlocked.assign(static_cast<size_t>(context.level % 7), "level-" + std::to_string(context.level));
    manager.Save();
    const std::int32_t saved = context.level;
    if (::write(reportFd, &saved, sizeof saved) != sizeof saved) break;
  }
  ::_exit(0);
}

TEST_F(SaveCrashIntegration, KilledWhileSavingLoadsTheLastOrPreviousSave) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(500, 12000);
  int known = 0;  // level of the save the last check loaded
  int killedAfterSaves = 0;
  for (int round = 0; round < 30; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(fds[1]);
    }
    ::close(fds[1]);
    // Wait (bounded) for the child's first completed save, so that on a loaded machine the kill
    // still lands while saves are being written rather than during start-up.
    int lastReported = known;
    std::int32_t level = 0;
    pollfd ready{fds[0], POLLIN, 0};
    if (::poll(&ready, 1, 3000) == 1 && ::read(fds[0], &level, sizeof level) == sizeof level) lastReported = level;
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    while (::read(fds[0], &level, sizeof level) == sizeof level) lastReported = level;
    ::close(fds[0]);
    if (lastReported != known) ++killedAfterSaves;

    TestContext context;
    Kel::SaveLoad::ConvertibleSaveManager manager;
    manager.AddSaveLoadStrategy(std::make_shared<Saver0>(context), std::make_shared<Loader0>(context));
    manager.Load();
    ASSERT_TRUE(manager.LastLoadSucceeded()) << "round " << round;
    // The save in flight when the kill came may or may not have completed.
    ASSERT_TRUE(context.level == lastReported || context.level == lastReported + 1)
        << "round " << round << ": loaded " << context.level << ", last reported " << lastReported;
    ASSERT_EQ(context.unlocked.size(), static_cast<size_t>(context.level % 7)) << "round " << round;
    ASSERT_GE(context.level, known);
    known = context.level;
  }
  std::cout << "[ crash loop ] " << known << " saves reached, " << killedAfterSaves << " kills after a save\n";
  EXPECT_GT(killedAfterSaves, 0) << "no kill landed after a save; the test exercised nothing";
  EXPECT_FALSE(LogCapture().Contains("-unreadable"));
}

}  // namespace
}  // namespace SaveLoadTests
