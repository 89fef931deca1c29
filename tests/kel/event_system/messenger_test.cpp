/*
 * Drives the static Messenger by adding listeners under a key, broadcasting, and comparing what
 * ran with the tags in calls_, local counters and captured log entries. A broadcast goes through
 * the normal table first and the permanent table second, and each table holds its own signature
 * for a name. A signature conflict on adding or broadcasting is expected to throw, while a failed
 * removal or an empty listener is expected to leave a log entry instead. The tables are shared by
 * the whole process, so the fixture empties them around each test, and the loops over cases empty
 * them again before each case.
 */
#include "kel/event_system/messenger.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/kel_fixture.hpp"

namespace {

using Kel::EventSystem::Callback;
using Kel::EventSystem::CurrencyType;
using Kel::EventSystem::EventKey;
using Kel::EventSystem::EventName;
using Kel::EventSystem::Messenger;
using Kel::EventSystem::SheetShopData;

// Listeners made here capture the fixture or locals of a test body, so they must not stay
// subscribed once the test is over. The clean-up on both sides keeps one test's entries, and their
// signatures, from reaching the next.
class MessengerTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    // True empties the permanent table too. With false, a permanent listener left by an earlier
    // test would still be called here and would still fix the signature for its name.
    Messenger::Cleanup(true);
  }
  void TearDown() override {
    // Runs before the base tear-down, the reverse of SetUp, and while this object still exists,
    // because the recorders hold a pointer to it.
    Messenger::Cleanup(true);
    KelTest::TearDown();
  }

  // A listener that records its tag in calls_.
  Callback<> Recorder(std::string tag) {
    // The tag is copied into the lambda because the parameter ends with this call, while calls_ is
    // reached through this. Two calls with the same tag give two different listeners, so a test
    // that removes a recorder later has to keep the returned Callback.
    return Callback<>([this, tag] { calls_.push_back(tag); });
  }

  // Tags in the order the listeners ran, across both tables. It keeps growing over several
  // broadcasts unless a test clears it in between.
  std::vector<std::string> calls_;
};

// Target for member-function listeners. It ignores the broadcast value and counts calls, which is
// enough to tell whether a bind is still subscribed.
struct Receiver {
  int calls = 0;
  void OnLevel(int) { ++calls; }
};

// The additions alternate between the tables, so the expected order can't come from subscription
// time alone: the table decides first, then the order of adding within it.
TEST_F(MessengerTest, BroadcastCallsNormalThenPermanentInSubscriptionOrder) {
  Messenger::AddListener("evt", Recorder("permanent 1"), true);
  Messenger::AddListener("evt", Recorder("normal 1"));
  Messenger::AddListener("evt", Recorder("permanent 2"), true);
  // Kept in a variable because the same listener is added twice and then removed. Duplicates are
  // not merged: each addition gives one more call per broadcast.
  const Callback<> twice = Recorder("normal twice");
  Messenger::AddListener("evt", twice);
  Messenger::AddListener("evt", Recorder("normal 3"));
  Messenger::AddListener("evt", twice);

  Messenger::Broadcast("evt");
  EXPECT_EQ(calls_, (std::vector<std::string>{"normal 1", "normal twice", "normal 3", "normal twice", "permanent 1",
                                              "permanent 2"}));

  // One removal takes out the most recent occurrence only.
  calls_.clear();
  Messenger::RemoveListener("evt", twice);
  Messenger::Broadcast("evt");
  // The normal list was 1, twice, 3, twice. Removal takes the fourth entry rather than the second,
  // so "normal 3" is now the last normal listener to run.
  EXPECT_EQ(calls_, (std::vector<std::string>{"normal 1", "normal twice", "normal 3", "permanent 1", "permanent 2"}));
}

// A name without listeners is an ordinary case: no exception, no log entry and a count of zero,
// whatever arguments are sent and whether the key is text or typed.
TEST_F(MessengerTest, BroadcastWithoutListenersDoesNothing) {
  Messenger::Broadcast("nobody");
  Messenger::Broadcast<int, std::string>("nobody", 1, "x");
  Messenger::Broadcast(EventKey::LevelWin);
  EXPECT_EQ(LogCapture().Entries().size(), 0u);
  EXPECT_EQ(Messenger::ListenerCount("nobody"), 0u);
}

// Each case subscribes one listener and then a second with different parameter types under the
// same name. The type names in the message show just the number of parameters, so bool against int
// reads as Callback`1 twice, and a mere change of order, as in the last case, still conflicts.
TEST_F(MessengerTest, AddingAnotherSignatureThrowsWithTheListenerTypeNames) {
  using Add = std::function<void()>;
  // Accepts any arguments, so one lambda can be wrapped in every signature and the Callback type
  // is the sole difference between listeners.
  const auto noop = [](auto&&...) {};
  struct Case {
    Add first;
    Add second;
    std::string message;
  };
  const std::string prefix = "Attempting to add listener with inconsistent signature for event type evt. ";
  const std::vector<Case> cases = {
      {[&] { Messenger::AddListener("evt", Callback<bool>(noop)); },
       [&] { Messenger::AddListener("evt", Callback<int>(noop)); },
       prefix + "Current listeners have type Callback`1 and listener being added has type Callback`1"},
      {[&] { Messenger::AddListener("evt", Callback<>(noop)); },
       [&] { Messenger::AddListener("evt", Callback<int>(noop)); },
       prefix + "Current listeners have type Callback and listener being added has type Callback`1"},
      {[&] { Messenger::AddListener("evt", Callback<int, float>(noop)); },
       [&] { Messenger::AddListener("evt", Callback<int, int, int, int, int>(noop)); },
       prefix + "Current listeners have type Callback`2 and listener being added has type Callback`5"},
      {[&] { Messenger::AddListener("evt", Callback<int, float>(noop), true); },
       [&] { Messenger::AddListener("evt", Callback<float, int>(noop), true); },
       prefix + "Current listeners have type Callback`2 and listener being added has type Callback`2"},
  };
  for (const auto& c : cases) {
    // Without this, the listener left from the previous case would make c.first() throw, and that
    // call stands outside the try block.
    Messenger::Cleanup(true);
    c.first();
    try {
      c.second();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception for: " << c.message;
    } catch (const Messenger::ListenerException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Both tables are added up because the last case subscribes to the permanent one. A sum of 1
    // means that the first listener stayed and the refused one was not stored.
    EXPECT_EQ(Messenger::ListenerCount("evt") + Messenger::ListenerCount("evt", true), 1u) << "the table is unchanged";
  }
}

// The explicit template arguments of Broadcast set the signature that is compared, not the values
// passed. In the text case the literal "3" is therefore sent as std::string and is not converted
// for the int listener. The last case has no normal entry at all, which shows that the permanent
// table is checked by itself.
TEST_F(MessengerTest, BroadcastWithAnotherSignatureThrows) {
  const std::string message =
      "Broadcasting message \"evt\" but listeners have a different signature than the "
      "broadcaster.";
  const auto noop = [](auto&&...) {};
  struct Case {
    const char* what;
    std::function<void()> subscribe;
    std::function<void()> broadcast;
  };
  const std::vector<Case> cases = {
      {"int to bool listeners", [&] { Messenger::AddListener("evt", Callback<bool>(noop)); },
       [] { Messenger::Broadcast<int>("evt", 1); }},
      {"no arguments to one-argument listeners", [&] { Messenger::AddListener("evt", Callback<int>(noop)); },
       [] { Messenger::Broadcast("evt"); }},
      {"text to int listeners", [&] { Messenger::AddListener("evt", Callback<int>(noop)); },
       [] { Messenger::Broadcast<std::string>("evt", "3"); }},
      {"permanent table only", [&] { Messenger::AddListener("evt", Callback<bool>(noop), true); },
       [] { Messenger::Broadcast<int>("evt", 1); }},
  };
  for (const auto& c : cases) {
    Messenger::Cleanup(true);
    c.subscribe();
    try {
      c.broadcast();
      ADD_FAILURE() << "no exception: " << c.what;
    } catch (const Messenger::BroadcastException& e) {
      EXPECT_EQ(std::string(e.what()), message) << c.what;
    }
  }
}

// Adding int and bool listeners under one name is accepted here because they go to different
// tables. The mismatch shows up when the broadcast reaches the permanent table, after the normal
// listeners have run, so a caller that catches BroadcastException can't assume that nothing was
// called.
TEST_F(MessengerTest, SameNameInBothTablesRunsNormalListenersThenThrowsForPermanent) {
  int normalCalls = 0;
  bool permanentCalled = false;
  // The lambdas refer to locals of this test. That holds because no broadcast follows the test
  // body; TearDown just drops them.
  Messenger::AddListener("evt", Callback<int>([&](int) { ++normalCalls; }));
  Messenger::AddListener("evt", Callback<bool>([&](bool) { permanentCalled = true; }), true);
  EXPECT_THROW(Messenger::Broadcast<int>("evt", 1), Messenger::BroadcastException);
  EXPECT_EQ(normalCalls, 1);
  EXPECT_FALSE(permanentCalled);
}

// Shows what makes two listeners equal: copies of one Callback match, two lambdas wrapped
// separately do not, even with the same body, and two member binds match when receiver and method
// are the same.
TEST_F(MessengerTest, RemovalIsByIdentity) {
  Receiver receiver;
  Messenger::AddListener("evt", Callback<int>(&receiver, &Receiver::OnLevel));
  const Callback<int> lambda([](int) {});
  Messenger::AddListener("evt", lambda);
  ASSERT_EQ(Messenger::ListenerCount("evt"), 2u);

  // A different wrapping is another listener: nothing is removed, nothing logged.
  Messenger::RemoveListener("evt", Callback<int>([](int) {}));
  EXPECT_EQ(Messenger::ListenerCount("evt"), 2u);
  EXPECT_EQ(LogCapture().Entries().size(), 0u);

  // The copy stands for the original, so this removes the lambda and leaves the member bind, which
  // accounts for the single call counted below.
  const Callback<int> lambdaCopy = lambda;
  Messenger::RemoveListener("evt", lambdaCopy);
  Messenger::Broadcast<int>("evt", 1);
  EXPECT_EQ(receiver.calls, 1);
  EXPECT_EQ(Messenger::ListenerCount("evt"), 1u);

  // A separately made member bind matches the one that was added.
  Messenger::RemoveListener("evt", Callback<int>(&receiver, &Receiver::OnLevel));
  EXPECT_EQ(Messenger::ListenerCount("evt"), 0u);
  // With the entry gone the broadcast reaches nobody, so the receiver's count stays at the 1 from
  // the earlier broadcast.
  Messenger::Broadcast<int>("evt", 1);
  EXPECT_EQ(receiver.calls, 1);
}

TEST_F(MessengerTest, RemovingTheLastListenerDropsTheEntry) {
  const Callback<int> intListener([](int) {});
  Messenger::AddListener("evt", intListener);
  Messenger::RemoveListener("evt", intListener);

  // Gone: another signature is accepted and the old one no longer matches broadcasts.
  bool called = false;
  // If an empty int entry had been left behind, this line would throw ListenerException.
  Messenger::AddListener("evt", Callback<bool>([&](bool) { called = true; }));
  Messenger::Broadcast<bool>("evt", true);
  EXPECT_TRUE(called);
}

// Removing something that can't be found is reported as a warning and does not throw, unlike a
// mismatch on adding or broadcasting.
TEST_F(MessengerTest, RemovalProblemsAreLoggedAndChangeNothing) {
  const Callback<int> intListener([](int) {});
  Messenger::RemoveListener("unknown", intListener);
  EXPECT_TRUE(
      LogCapture().Contains(Engine::LogLevel::Warning,
                            "Attempting to remove listener for type \"unknown\" but Messenger doesn't know about this "
                            "event type."));

  Messenger::AddListener("evt", Callback<bool>([](bool) {}));
  Messenger::RemoveListener("evt", intListener);
  EXPECT_TRUE(
      LogCapture().Contains(Engine::LogLevel::Warning,
                            "Attempting to remove listener with inconsistent signature for event type evt. Current "
                            "listeners have type Callback`1 and listener being removed has type Callback`1"));
  // The bool listener is still subscribed, so the refused removal did not touch the entry it was
  // compared with.
  EXPECT_EQ(Messenger::ListenerCount("evt"), 1u);

  // A permanent removal looks only at the permanent table.
  Messenger::RemoveListener("evt", Callback<bool>([](bool) {}), true);
  // The log still holds the two earlier warnings, but neither can satisfy this check: one names
  // "unknown" and the other speaks of an inconsistent signature. The text must come from the
  // permanent lookup, which finds no entry although the normal table has one.
  EXPECT_TRUE(LogCapture().Contains("Attempting to remove listener for type \"evt\""));
}

// Cleanup(false) empties the normal table and keeps the permanent one; Cleanup(true) empties both.
// The first listener is kept in a variable so that its removal can be tried after the clean-up.
TEST_F(MessengerTest, CleanupRules) {
  const Callback<> normal = Recorder("normal");
  Messenger::AddListener("evt", normal);
  Messenger::AddListener("evt", Recorder("permanent"), true);

  Messenger::Cleanup(false);
  Messenger::Broadcast("evt");
  EXPECT_EQ(calls_, std::vector<std::string>{"permanent"});

  // The normal entry is gone: removing from it is the "unknown event" case.
  Messenger::RemoveListener("evt", normal);
  EXPECT_TRUE(
      LogCapture().Contains("Attempting to remove listener for type \"evt\" but Messenger doesn't know about this "
                            "event type."));

  Messenger::Cleanup(true);
  calls_.clear();
  Messenger::Broadcast("evt");
  EXPECT_TRUE(calls_.empty());
  // The second argument selects the permanent table; without it the count is that of the normal
  // table.
  EXPECT_EQ(Messenger::ListenerCount("evt", true), 0u);
}

TEST_F(MessengerTest, ChangesDuringABroadcast) {
  const Callback<> late = Recorder("late normal");
  // Declared before it is assigned because the lambda has to name its own Callback to remove it.
  // The capture is by reference, so at call time it sees the assigned value, the same listener
  // that was added.
  Callback<> self;
  self = Callback<>([&] {
    calls_.push_back("self");
    Messenger::RemoveListener("evt", self);  // removing itself mid-call must be safe
  });
  Messenger::AddListener("evt", self);
  // Three changes are made while the normal list is running. The removed late listener still gets
  // this call, "added normal" would have to wait for another broadcast, and "added permanent" runs
  // in this one because its table has not been read yet.
  Messenger::AddListener("evt", Callback<>([&] {
                           calls_.push_back("changer");
                           Messenger::RemoveListener("evt", late);
                           Messenger::AddListener("evt", Recorder("added normal"));
                           Messenger::AddListener("evt", Recorder("added permanent"), true);
                         }));
  Messenger::AddListener("evt", late);

  Messenger::Broadcast("evt");
  // The normal list runs as it stood; the permanent table is looked up afterwards.
  EXPECT_EQ(calls_, (std::vector<std::string>{"self", "changer", "late normal", "added permanent"}));

  calls_.clear();
  // Keeps "added permanent" from the first half subscribed. It would show up in the second result
  // if the Cleanup(true) made inside the listener did not take effect before the permanent lookup.
  Messenger::Cleanup(false);
  Messenger::AddListener("evt", Callback<>([&] {
                           calls_.push_back("cleaner");
                           Messenger::Cleanup(true);
                         }));
  Messenger::AddListener("evt", Recorder("after cleaner"));
  Messenger::Broadcast("evt");
  // The running list survives the clean-up; the emptied permanent table calls nothing.
  EXPECT_EQ(calls_, (std::vector<std::string>{"cleaner", "after cleaner"}));
}

// Broadcast passes a listener's exception on to its caller. Everything after the throwing listener
// is skipped, the rest of the normal list as well as the permanent table.
TEST_F(MessengerTest, ListenerExceptionLeavesTheBroadcast) {
  Messenger::AddListener("evt", Callback<>([] { throw std::runtime_error("boom"); }));
  Messenger::AddListener("evt", Recorder("next normal"));
  Messenger::AddListener("evt", Recorder("permanent"), true);
  EXPECT_THROW(Messenger::Broadcast("evt"), std::runtime_error);
  EXPECT_TRUE(calls_.empty());
}

// A Callback without a target is turned away with an error in the log rather than an exception.
TEST_F(MessengerTest, EmptyListenerIsRefused) {
  Messenger::AddListener("evt", Callback<int>());
  EXPECT_EQ(Messenger::ListenerCount("evt"), 0u);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "empty listener"));
  // A leftover int entry would make this bool broadcast throw BroadcastException.
  Messenger::Broadcast<bool>("evt", true);  // no entry was created
}

// Typed keys carry their signature, so the string and typed forms meet on the same entry.
template <typename Handler>
concept AddableToPlayLevel = requires(Handler handler) {
  // The expression is checked for validity at compile time and is not executed, so nothing gets
  // subscribed.
  Messenger::AddListener(EventKey::PlayLevel, handler);
};
// With a typed key a wrong signature is a compile error, whereas the text form reports it at run
// time.
static_assert(AddableToPlayLevel<Callback<int>>);
static_assert(!AddableToPlayLevel<Callback<bool>>);

TEST_F(MessengerTest, TypedKeysBroadcastTheirDeclaredTypes) {
  std::string seen;
  Messenger::AddListener(
      EventKey::SourceCurrency,
      Callback<CurrencyType, float, std::string, std::string>(
          [&](CurrencyType type, float amount, const std::string& location, const std::string& product) {
            // The amount is cast to int so that 2.0f gives "2"; std::to_string on the float itself
            // would give "2.000000". The enumerator prints as its number, 1 for Hint.
            seen = std::to_string(static_cast<int>(type)) + " " + std::to_string(static_cast<int>(amount)) + " " +
                   location + " " + product;
          }));
  // Text literals become the declared string type.
  Messenger::Broadcast(EventKey::SourceCurrency, CurrencyType::Hint, 2.0f, "shop", "pack1");
  EXPECT_EQ(seen, "1 2 shop pack1");

  int level = 0;
  // Subscribed by text and reached below through EventKey::PlayLevel, so the two work together
  // just as long as the key's text is "playlv".
  Messenger::AddListener("playlv", Callback<int>([&](int value) { level = value; }));
  Messenger::Broadcast(EventKey::PlayLevel, 7);
  EXPECT_EQ(level, 7);

  bool eraser = false;
  Messenger::AddListener(EventKey::UpdateEraser, Callback<SheetShopData>([&](const SheetShopData&) { eraser = true; }));
  Messenger::Broadcast(EventKey::UpdateEraser, SheetShopData{});
  EXPECT_TRUE(eraser);
}

// Two keys with the same text would share one table entry and mix up their listeners. The list is
// written by hand, so a new key is covered once it is added here. No listener is involved, hence
// the plain TEST without the fixture.
TEST(EventKeyTest, NamesAreDistinct) {
  const std::vector<std::string_view> names = {EventKey::LevelWin,
                                               EventKey::LevelComplete,
                                               EventKey::LevelLose,
                                               EventKey::CompleteStage,
                                               EventKey::ShowContinueStage,
                                               EventKey::LevelCompleteBonus,
                                               EventKey::PlayLevel,
                                               EventKey::PlayAgain,
                                               EventKey::PlayLevelAgain,
                                               EventKey::PlayPremiumLevel,
                                               EventKey::SourceCurrency,
                                               EventKey::SinkCurrency,
                                               EventKey::CallOnFingerTap,
                                               EventKey::GoToMap,
                                               EventKey::UseHelp,
                                               EventKey::Rate,
                                               EventKey::Hint,
                                               EventKey::Skip,
                                               EventKey::SkipLevel,
                                               EventKey::ClearLevel,
                                               EventKey::CloseMenuView,
                                               EventKey::PlayWinParticle,
                                               EventKey::ShowGamePlayElement,
                                               EventKey::PlayTimeline,
                                               EventKey::LevelFailed,
                                               EventKey::Revive,
                                               EventKey::ShowHint,
                                               EventKey::TurnOffTimer,
                                               EventKey::UpdateProgressBar,
                                               EventKey::ResetProgressBar,
                                               EventKey::MinusHeart,
                                               EventKey::ShowTimeOutDialog,
                                               EventKey::ShowOutOfLiveDialog,
                                               EventKey::HidePremiumView,
                                               EventKey::UnlockPremiumLevel,
                                               EventKey::UpdateEraser};
  // The set drops repeats, so a single duplicate makes it smaller than the vector.
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

TEST_F(MessengerTest, PrintEventTableDescribesNormalEntries) {
  Messenger::AddListener(EventKey::SinkCurrency,
                         Callback<CurrencyType, float, std::string, std::string>(
                             [](CurrencyType, float, const std::string&, const std::string&) {}));
  Messenger::AddListener("a", Recorder("x"));
  Messenger::AddListener("hidden", Recorder("x"), true);
  Messenger::PrintEventTable();
  const auto lines = LogCapture().Messages(Engine::LogLevel::Info);
  // The permanent "hidden" entry is absent, and "a" comes before "sinkcur" although it was added
  // later. Parameter types follow in brackets, with std::string shown as string, and a listener
  // without parameters has no brackets.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"\t\t\t=== MESSENGER PrintEventTable ===", "\t\t\ta\t\tCallback",
                                      "\t\t\tsinkcur\t\tCallback`4[CurrencyType, float, string, string]", "\n"}));
}

}  // namespace

namespace {

TEST_F(MessengerTest, ReceiverDestroyedWithoutRemovingIsSkippedNotCalled) {
  auto receiver = std::make_shared<Receiver>();
  // Subscribing through a weak_ptr leaves ownership with the test, so the subscription does not
  // keep the receiver alive.
  Messenger::AddListener("evt", Callback<int>(std::weak_ptr<Receiver>(receiver), &Receiver::OnLevel));
  Messenger::Broadcast<int>("evt", 1);
  EXPECT_EQ(receiver->calls, 1);
  receiver.reset();
  EXPECT_NO_THROW(Messenger::Broadcast<int>("evt", 2));  // ASan would flag a call into freed memory
}

}  // namespace
