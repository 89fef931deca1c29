#include "engine/core/delegate.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using IntDelegate = Engine::Delegate<void(int)>;

struct Counter {
  int total = 0;
  void Add(int v) { total += v; }
  void Sub(int v) { total -= v; }
  int Peek() const { return total; }
};

struct Base {
  virtual ~Base() = default;
  virtual void Hit(int) { ++hits; }
  int hits = 0;
};
struct Derived : Base {
  void Hit(int) override { hits += 10; }
};

int freeCalls = 0;
void FreeA(int v) { freeCalls += v; }
void FreeB(int v) { freeCalls -= v; }

TEST(Delegate, EqualityFollowsIdentity) {
  Counter a, b;
  auto lambda = [](int) {};
  const IntDelegate wrapped = lambda;
  const IntDelegate copy = wrapped;
  std::string big(64, 'x');  // large capture: heap-wrapped, identity still shared by copies
  const IntDelegate heap = [big](int) { (void)big; };
  const IntDelegate heapCopy = heap;

  struct Case {
    const char* name;
    IntDelegate x, y;
    bool equal;
  } cases[] = {
      {"same member, same object", IntDelegate::Bind(&a, &Counter::Add), IntDelegate::Bind(&a, &Counter::Add), true},
      {"same member, other object", IntDelegate::Bind(&a, &Counter::Add), IntDelegate::Bind(&b, &Counter::Add), false},
      {"other member, same object", IntDelegate::Bind(&a, &Counter::Add), IntDelegate::Bind(&a, &Counter::Sub), false},
      {"same free function", &FreeA, FreeA, true},
      {"other free function", &FreeA, &FreeB, false},
      {"copies of one small lambda", wrapped, copy, true},
      {"same lambda wrapped twice", lambda, lambda, false},
      {"copies of one heap lambda", heap, heapCopy, true},
      {"member vs free function", IntDelegate::Bind(&a, &Counter::Add), &FreeA, false},
      {"empty vs empty", IntDelegate{}, nullptr, true},
      {"empty vs bound", IntDelegate{}, &FreeA, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << c.name;
    EXPECT_EQ(c.y == c.x, c.equal) << c.name;
  }
}

TEST(Delegate, CallsMembersFunctionsAndCallables) {
  Counter counter;
  IntDelegate::Bind(&counter, &Counter::Add)(5);
  EXPECT_EQ(counter.total, 5);
  const Counter& view = counter;
  EXPECT_EQ(Engine::Delegate<int()>::Bind(&view, &Counter::Peek)(), 5);

  // Virtual dispatch is kept, and a bind through the base equals a bind through the derived type.
  Derived d;
  const auto viaDerived = IntDelegate::Bind(&d, &Base::Hit);
  const auto viaBase = IntDelegate::Bind(static_cast<Base*>(&d), &Base::Hit);
  viaBase(0);
  EXPECT_EQ(d.hits, 10);
  EXPECT_TRUE(viaDerived == viaBase);

  // A mutable heap-wrapped lambda shares its state across copies, like a closure.
  int seen = 0;
  std::string pad(40, 'p');
  IntDelegate accumulate = [pad, sum = 0, &seen](int v) mutable { seen = (sum += v); };
  IntDelegate again = accumulate;
  accumulate(2);
  again(3);
  EXPECT_EQ(seen, 5);

  EXPECT_THROW(IntDelegate{}(1), std::bad_function_call);
  EXPECT_THROW(IntDelegate::Bind(static_cast<Counter*>(nullptr), &Counter::Add), std::invalid_argument);
}

TEST(Delegate, SmartPointerBindsAndLifetime) {
  auto owned = std::make_shared<Counter>();
  auto strong = IntDelegate::Bind(owned, &Counter::Add);
  const auto weak = IntDelegate::Bind(std::weak_ptr<Counter>(owned), &Counter::Add);
  const auto raw = IntDelegate::Bind(owned.get(), &Counter::Add);
  EXPECT_TRUE(strong == weak);
  EXPECT_TRUE(weak == raw);
  weak(4);
  EXPECT_EQ(owned->total, 4);

  // The weak bind does not keep the target alive; calling it afterwards is a quiet no-op.
  std::weak_ptr<Counter> watch = owned;
  auto onlyWeak = IntDelegate::Bind(watch, &Counter::Add);
  const auto weakCopy = onlyWeak;
  owned.reset();
  EXPECT_FALSE(watch.expired());  // `strong` still holds it
  strong = nullptr;
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(onlyWeak.IsAlive());
  EXPECT_NO_THROW(onlyWeak(1));
  EXPECT_TRUE(onlyWeak == weakCopy);  // still removable after its target died
  EXPECT_FALSE(onlyWeak == raw);      // a dead target never matches whatever lives at that address
  EXPECT_EQ(Engine::Delegate<int()>::Bind(std::weak_ptr<Counter>{}, &Counter::Peek)(), 0);
}

}  // namespace
