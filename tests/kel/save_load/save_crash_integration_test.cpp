/*
 * Kills a saving process again and again over one data folder and checks after each kill that the
 * next start finds a usable save. A forked child saves rising levels and reports each one; the
 * parent then loads what is on disk and compares it with the last report. Each child loads first
 * and counts on from there, so the rounds form one chain and must run in order.
 */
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
    const int lastReported = SaveAndKill(known, std::chrono::microseconds(delayMicros(random)));
    ASSERT_GE(lastReported, 0) << "pipe or fork failed";
    // A report equal to `known` means that the child reported no save this round.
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
