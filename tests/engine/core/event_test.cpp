/*
 * Exercises the engine's event type with int values: call order, removal, changes made while
 * raising, exceptions and snapshot sharing. Handlers append a name plus the raised value to one
 * log, so comparing the log shows both who ran and in what order. GoogleTest builds the fixture
 * anew for each test, so event and log start empty; within a test the log is cleared between
 * raises to keep their entries apart.
 */
#include "engine/core/event.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Handler = Engine::Event<int>::Handler;

struct Recorder {
  Log* log;
  std::string name;
  void On(int v) { log->push_back(name + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
 protected:
  Handler Record(const std::string& name) {
    return [this, name](int v) { log.push_back(name + std::to_string(v)); };
  }
  Engine::Event<int> event;
  Log log;
};

TEST_F(EventTest, RaisesInOrderAndRemovesLastMatching) {
  Recorder a{&log, "a"}, b{&log, "b"};
  // Two binds of the same object and method compare equal, which is why the freshly bound handler
  // passed to Remove below can take out this one.
  const auto ha = Handler::Bind(&a, &Recorder::On);
  event += ha;
  event += Handler::Bind(&b, &Recorder::On);
  event += ha;
  event(1);
  EXPECT_EQ(log, (Log{"a1", "b1", "a1"}));

  // The last a goes, so order becomes a, b.
  EXPECT_TRUE(event.Remove(Handler::Bind(&a, &Recorder::On)));
  log.clear();
  event.Raise(2);
  EXPECT_EQ(log, (Log{"a2", "b2"}));

  // The first removal takes the remaining a and leaves only b, hence the count of 1.
  event -= ha;
  event -= ha;  // nothing left to remove: harmless
  EXPECT_FALSE(event.Remove(Record("never added")));
  EXPECT_EQ(event.Count(), 1u);
  event.Clear();
  EXPECT_TRUE(event.Empty());
  EXPECT_NO_THROW(event(3));
  event += Handler{};  // subscribing nothing is ignored
  EXPECT_TRUE(event.Empty());
}

TEST_F(EventTest, ChangesDuringRaiseAffectOnlyTheNextRaise) {
  const Handler late = Record("late");
  // Declared before it is assigned because the lambda must name its own handler to unsubscribe it.
  Handler self;
  self = [this, &self](int v) {
    log.push_back("self" + std::to_string(v));
    event -= self;
  };
  const Handler adder = [this](int v) {
    log.push_back("adder" + std::to_string(v));
    // Adding only on value 1 keeps the second raise from subscribing another copy.
    if (v == 1) event += Record("added");
  };
  const Handler remover = [this, &late](int v) {
    log.push_back("remover" + std::to_string(v));
    event -= late;
  };
  event += self;
  event += adder;
  event += remover;
  event += late;

  event(1);
  // late was removed mid-raise but still ran; added did not run yet; self removed itself.
  EXPECT_EQ(log, (Log{"self1", "adder1", "remover1", "late1"}));
  log.clear();
  event(2);
  EXPECT_EQ(log, (Log{"adder2", "remover2", "added2"}));
}

TEST_F(EventTest, HandlerClearingTheEventStillFinishesTheRaise) {
  event += [this](int) { event.Clear(); };
  event += Record("b");
  event(1);
  EXPECT_EQ(log, (Log{"b1"}));
  EXPECT_TRUE(event.Empty());
}

TEST_F(EventTest, ThrowingHandlerStopsTheRaiseAndReachesTheRaiser) {
  event += Record("a");
  event += [](int) { throw std::runtime_error("boom"); };
  event += Record("c");
  EXPECT_THROW(event(1), std::runtime_error);
  EXPECT_EQ(log, (Log{"a1"}));
  // The exception ends the raise but unsubscribes nobody.
  EXPECT_EQ(event.Count(), 3u);
}

TEST_F(EventTest, IdleRaiseSharesTheSnapshot) {
  event += Record("a");
  const auto before = event.Snapshot();
  event(1);
  event(2);
  EXPECT_EQ(event.Snapshot(), before);  // no copy per raise
  event += Record("b");
  EXPECT_NE(event.Snapshot(), before);
  EXPECT_EQ(before->size(), 1u);  // earlier snapshots never change
}

}  // namespace
