/*
 * Checks that the session count lives in the stored preferences and not in the GameSession object.
 * The tests record sessions and then read the count back, often through another instance or after
 * the engine's process state has been reset. Kill saves nothing, so a count seen after it must
 * have been written by RecordSession itself.
 */
#include "games/session_management/game_session.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/runtime/process_state.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Games::SessionManagement::GameSession;

// A killed run: the engine starts again over the same data folder without saving anything.
void Kill() {
  Engine::ResetProcessState();
  Engine::Log::SetConsoleOutput(false);
}

class GameSessionTest : public GamesTest {};

TEST_F(GameSessionTest, CountIsWrittenAtOnceSoAKilledRunStillCounts) {
  GameSession session;
  EXPECT_EQ(session.SessionCount(), 0);
  session.RecordSession();
  EXPECT_EQ(session.SessionCount(), 1);
  EXPECT_TRUE(session.IsFirstSession());
  Kill();

  GameSession second;
  EXPECT_EQ(second.SessionCount(), 1);
  EXPECT_EQ(Engine::Prefs::GetInt("session_count"), 1);
  second.RecordSession();
  EXPECT_FALSE(second.IsFirstSession());
  EXPECT_EQ(GameSession().SessionCount(), 2) << "every instance reads the same stored count";
  Kill();
  EXPECT_EQ(GameSession().SessionCount(), 2);
}

TEST_F(GameSessionTest, ClearedPreferencesMakeTheNextStartAFirstSession) {
  // Two sessions go in first, so a count that survived the wipe would become 3 and the last check
  // would fail.
  GameSession session;
  session.RecordSession();
  session.RecordSession();
  Engine::Prefs::DeleteAll();
  Engine::Prefs::Save();
  Kill();
  GameSession next;
  next.RecordSession();
  EXPECT_TRUE(next.IsFirstSession());
}

TEST_F(GameSessionTest, CountStopsAtTheLargestInt) {
  // One more than INT_MAX would overflow a signed int, so the count has to stay where it is.
  Engine::Prefs::SetInt("session_count", INT_MAX);
  GameSession session;
  session.RecordSession();
  EXPECT_EQ(session.SessionCount(), INT_MAX);
}

}  // namespace
}  // namespace GamesTests
