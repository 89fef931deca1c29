/*
 * Checks a callback value that can hold a method with its receiver, a free function or another
 * callable, and that can be compared and called. Two callbacks made separately are equal if they
 * name the same receiver and method or the same function. A wrapped lambda equals only copies of
 * that one wrapping. An empty callback is allowed: it equals another empty one, tests as false and
 * throws when called.
 */
#include "kel/event_system/callback.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kel::EventSystem::Callback;

struct Receiver {
  std::vector<int> seen;
  void OnValue(int value) { seen.push_back(value); }
  // Same signature as OnValue, so only the method itself can tell the two callbacks apart.
  void OnOther(int value) { seen.push_back(-value); }
  void OnConst(int) const {}
};

struct Base {
  virtual ~Base() = default;
  virtual void OnHit(int) {}
};
struct Extra {
  virtual ~Extra() = default;
  int pad = 0;
};
// Extra comes first, so a Base* to this object has another address than the object itself.
struct Derived final : Extra, Base {
  void OnHit(int value) override { hits += value; }
  int hits = 0;
};

// Global because a free function has no receiver to write to; the test that reads it sets it to 0
// first.
int freeCalls = 0;
void FreeListener(int value) { freeCalls += value; }
void OtherFreeListener(int) {}

TEST(CallbackTest, IdentityRules) {
  Receiver a;
  Receiver b;
  Derived derived;
  auto lambda = [](int) {};
  const Callback<int> wrapped(lambda);
  const Callback<int> copyOfWrapped = wrapped;

  struct Case {
    const char* what;
    Callback<int> left;
    Callback<int> right;
    bool equal;
  };
  // In the base and derived row the two pointers hold different addresses for one object, so
  // comparing them as raw addresses would wrongly make the callbacks unequal.
  const std::vector<Case> cases = {
      {"member made twice", {&a, &Receiver::OnValue}, {&a, &Receiver::OnValue}, true},
      {"other receiver", {&a, &Receiver::OnValue}, {&b, &Receiver::OnValue}, false},
      {"other method", {&a, &Receiver::OnValue}, {&a, &Receiver::OnOther}, false},
      {"const method", {&a, &Receiver::OnConst}, {&a, &Receiver::OnConst}, true},
      {"base and derived pointer", {static_cast<Base*>(&derived), &Base::OnHit}, {&derived, &Base::OnHit}, true},
      {"free function", Callback<int>(&FreeListener), Callback<int>(&FreeListener), true},
      {"other free function", Callback<int>(&FreeListener), Callback<int>(&OtherFreeListener), false},
      {"copy of a wrapped lambda", wrapped, copyOfWrapped, true},
      {"same lambda wrapped again", wrapped, Callback<int>(lambda), false},
      {"member against lambda", {&a, &Receiver::OnValue}, wrapped, false},
      {"both empty", {}, {}, true},
      {"empty against member", {}, {&a, &Receiver::OnValue}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.what;
    // Asked both ways round, because equality must be symmetric even when the two sides hold
    // different kinds of target.
    EXPECT_EQ(c.right == c.left, c.equal) << c.what;
  }
}

TEST(CallbackTest, CallsTheBoundTarget) {
  Receiver receiver;
  Callback<int>(&receiver, &Receiver::OnValue)(3);
  EXPECT_EQ(receiver.seen, std::vector<int>{3});

  Derived derived;
  Callback<int>(static_cast<Base*>(&derived), &Base::OnHit)(4);  // virtual dispatch
  EXPECT_EQ(derived.hits, 4);

  freeCalls = 0;
  Callback<int>{&FreeListener}(5);
  EXPECT_EQ(freeCalls, 5);

  std::string text;
  Callback<std::string>([&text](const std::string& value) { text = value; })("hello");
  EXPECT_EQ(text, "hello");
}

TEST(CallbackTest, MisuseThrows) {
  // A null target is refused when the callback is made, not later at the call.
  Receiver* none = nullptr;
  EXPECT_THROW(Callback<int>(none, &Receiver::OnValue), std::invalid_argument);
  void (*noFunction)(int) = nullptr;
  EXPECT_THROW(Callback<int>{noFunction}, std::invalid_argument);
  const Callback<int> empty;
  EXPECT_FALSE(empty);
  // The same exception that an empty std::function throws.
  EXPECT_THROW(empty(1), std::bad_function_call);
}

}  // namespace
