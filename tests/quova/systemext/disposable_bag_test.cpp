/*
 * Checks how a bag disposes its entries: in insertion order, with defined results for duplicates,
 * null, failures and changes made during the walk. Each Entry appends its name to the fixture's
 * log, so the log shows how far a walk came, and Count shows what the bag kept afterwards.
 */
#include "quova/systemext/disposable_bag.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/kel_fixture.hpp"

namespace {

using Quova::Games::DisposableBag;

class Entry final : public Engine::IDisposable {
 public:
  Entry(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Dispose() override {
    // Logged before the callback runs, so an entry whose callback throws still appears in the log.
    log_.push_back(name_);
    if (onDispose) onDispose();
  }
  std::function<void()> onDispose;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class DisposableBagTest : public TestSupport::QuovaTest {
 protected:
  std::shared_ptr<Entry> Make(std::string name) { return std::make_shared<Entry>(log, std::move(name)); }
  // Declared before bag and therefore destroyed after it, because entries left in the bag hold a
  // reference to this list.
  std::vector<std::string> log;
  DisposableBag bag;
};

TEST_F(DisposableBagTest, DisposesInInsertionOrderThenEmptiesAndCanBeReused) {
  auto a = Make("a");
  auto kept = Quova::Games::AddToBag(a, bag);
  EXPECT_EQ(kept, a);
  bag.Add(Make("b")).Add(a);  // duplicates stay
  bag.Dispose();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(bag.Count(), 0u);

  bag.Dispose();  // empty: nothing
  bag.Add(Make("c"));
  bag.Dispose();
  EXPECT_EQ(log.back(), "c");
  auto d = Make("d");
  EXPECT_EQ(Quova::Games::DisposableExtension::AddToBag(d, bag), d);
  EXPECT_EQ(bag.Count(), 1u);
}

TEST_F(DisposableBagTest, AFailingEntryStopsTheWalkAndKeepsEveryEntry) {
  auto failing = Make("second");
  failing->onDispose = [] { throw std::runtime_error("dispose failed"); };
  bag.Add(Make("first")).Add(failing).Add(Make("third"));
  EXPECT_THROW(bag.Dispose(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  // Even the first entry stays, although it has already been disposed: the bag is emptied only
  // after a complete walk.
  EXPECT_EQ(bag.Count(), 3u);
}

TEST_F(DisposableBagTest, NullIsRefusedWithALogLine) {
  bag.Add(nullptr).Add(Make("a"));
  EXPECT_EQ(bag.Count(), 1u);
  EXPECT_TRUE(LogCapture().Contains("[DisposableBag] Add : a null disposable was refused"));
  bag.Dispose();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(DisposableBagTest, ChangingTheBagDuringItsDisposeFailsTheWalk) {
  auto adder = Make("adder");
  adder->onDispose = [this] { bag.Add(Make("late")); };
  bag.Add(adder).Add(Make("after"));
  EXPECT_THROW(bag.Dispose(), std::logic_error);
  EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
  // The addition itself took effect, so the count covers adder, after and late, but the walk ended
  // before it reached the second entry.
  EXPECT_EQ(bag.Count(), 3u);
}

}  // namespace
