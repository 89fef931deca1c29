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

#include "tests/kel/save_load/save_kill_child.hpp"
#include "tests/support/kel_fixture.hpp"

namespace SaveLoadTests {
namespace {

class SaveCrashIntegration : public TestSupport::KelTest {};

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

    const AfterKill after = LoadAfterKill();
    ASSERT_TRUE(after.loaded) << "round " << round;
    // The save in flight when the kill came may or may not have completed.
    ASSERT_TRUE(after.level == lastReported || after.level == lastReported + 1)
        << "round " << round << ": loaded " << after.level << ", last reported " << lastReported;
    ASSERT_TRUE(after.whole) << "round " << round;
    ASSERT_GE(after.level, known);
    known = after.level;
  }
  std::cout << "[ crash loop ] " << known << " saves reached, " << killedAfterSaves << " kills after a save\n";
  EXPECT_GT(killedAfterSaves, 0) << "no kill landed after a save; the test exercised nothing";
  EXPECT_FALSE(LogCapture().Contains("-unreadable"));
}

}  // namespace
}  // namespace SaveLoadTests
