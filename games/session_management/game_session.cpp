/*
 * Keeps the session count directly in the stored preferences with no copy in memory. The
 * first-session test reads that count, so it holds only after RecordSession has run once; before
 * that the count is 0.
 */
#include "games/session_management/game_session.hpp"

#include <climits>

#include "engine/core/prefs.hpp"

namespace Games::SessionManagement {

namespace {
constexpr const char* kSessionCount = "session_count";
}

int GameSession::SessionCount() const { return Engine::Prefs::GetInt(kSessionCount, 0); }

bool GameSession::IsFirstSession() const { return SessionCount() == 1; }

void GameSession::RecordSession() {
  const int count = SessionCount();
  SetSessionCount(count == INT_MAX ? count : count + 1);
}

void GameSession::SetSessionCount(int count) {
  Engine::Prefs::SetInt(kSessionCount, count);
  Engine::Prefs::Save();
}

}  // namespace Games::SessionManagement
