#pragma once

namespace Games::SessionManagement {

// How many times the game was started on this device.
class IGameSession {
 public:
  virtual ~IGameSession() = default;
  virtual int SessionCount() const = 0;
  virtual bool IsFirstSession() const = 0;
  virtual void RecordSession() = 0;

 protected:
  IGameSession() = default;
  IGameSession(const IGameSession&) = default;
  IGameSession& operator=(const IGameSession&) = default;
};

// The count lives in the stored preferences as the int "session_count" (absent reads 0) and is
// written to disk the moment it changes, so a run that ends abnormally still counts. Every
// instance reads and writes the same stored count.
class GameSession final : public IGameSession {
 public:
  int SessionCount() const override;
  // The count is exactly 1.
  bool IsFirstSession() const override;
  // One more session, saved at once; the count stops at the largest int rather than wrapping.
  void RecordSession() override;

 private:
  static void SetSessionCount(int count);
};

}  // namespace Games::SessionManagement
