/*
 * Checks a bus that passes each command to the handler registered for its type and hands back that
 * handler's task. The bus keeps two relations: command type to handler, used by Execute, and
 * handler class to command type, used by RemoveHandler. Several tests drive these apart, by
 * replacing a handler or by using one class for two commands, and pin down what removal then does.
 * Execution failures are read from the returned task, while bad registration and removal calls
 * throw directly.
 */
#include "quova/actions/async/bus/command_bus.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/async.hpp"
#include "tests/support/kel_fixture.hpp"

namespace Quova::Actions::Async::Bus::Testing {

struct Jump : ICommand {
  int height = 0;
};
struct Duck : ICommand {};

// Records what it handled; `result` is the task it hands back.
class JumpHandler : public ICommandHandler<Jump> {
 public:
  explicit JumpHandler(std::string handlerName) : name(std::move(handlerName)) {}
  Engine::Task<> Handle(const Jump& command) override {
    handled.push_back(name + ":" + std::to_string(command.height));
    // A default-constructed task is not valid, so a handler whose `result` was never set reports
    // immediate completion.
    return result.IsValid() ? result : Engine::Task<>::CompletedTask();
  }
  std::string name;
  std::vector<std::string> handled;
  Engine::Task<> result;
};
// Behaves just like its base but has another run-time class, which is what removal looks at.
class SpecialJumpHandler final : public JumpHandler {
 public:
  using JumpHandler::JumpHandler;
};
// One class that handles both command types.
class BothHandler final : public ICommandHandler<Jump>, public ICommandHandler<Duck> {
 public:
  Engine::Task<> Handle(const Jump&) override {
    ++jumps;
    return Engine::Task<>::CompletedTask();
  }
  Engine::Task<> Handle(const Duck&) override {
    ++ducks;
    return Engine::Task<>::CompletedTask();
  }
  int jumps = 0;
  int ducks = 0;
};

class CommandBusTest : public TestSupport::QuovaTest {
 protected:
  // Returns the message of the E that the task failed with. GetResult rethrows the stored
  // exception; another exception type fails the test and yields an empty string.
  template <class E>
  static std::string FailureOf(const Engine::Task<>& task) {
    EXPECT_TRUE(task.IsFaulted());
    try {
      task.GetResult();
    } catch (const E& e) {
      return e.what();
    } catch (...) {
      ADD_FAILURE() << "unexpected exception type";
    }
    return {};
  }
  CommandBus bus;
};

// The handler runs inside Execute, so "h:3" is recorded before the task has ended. The task then
// stays open until the handler's own task ends, and carries the same exception.
TEST_F(CommandBusTest, ExecuteRunsTheHandlerAndEndsWithItsTask) {
  auto handler = std::make_shared<JumpHandler>("h");
  Engine::TaskCompletionSource<> done;
  handler->result = done.Task();
  bus.RegisterHandler<Jump>(handler);

  Jump jump;
  jump.height = 3;
  Engine::Task<> task = bus.Execute(jump);
  EXPECT_EQ(handler->handled, (std::vector<std::string>{"h:3"}));
  EXPECT_FALSE(task.IsCompleted());
  done.SetException(std::make_exception_ptr(std::runtime_error("fell")));
  EXPECT_EQ(FailureOf<std::runtime_error>(task), "fell");
}

// With no handler registered, Execute itself does not throw; the error sits in the task and names
// the command type in full.
TEST_F(CommandBusTest, UnknownCommandsFailThroughTheTask) {
  Engine::Task<> task = bus.Execute(Jump{});
  EXPECT_EQ(FailureOf<CommandNotSupportedException>(task),
            "[Command Bus] Command type is not support: Quova::Actions::Async::Bus::Testing::Jump");
}

// Registering the second handler replaces the first for Jump but leaves the first class's entry in
// the class lookup. Removing by JumpHandler therefore takes out the SpecialJumpHandler that is now
// serving Jump.
TEST_F(CommandBusTest, ASecondRegistrationReplacesAndTheFirstClassStillRemovesIt) {
  auto first = std::make_shared<JumpHandler>("first");
  auto second = std::make_shared<SpecialJumpHandler>("second");
  bus.RegisterHandler<Jump>(first);
  bus.RegisterHandler<Jump>(second);
  (void)bus.Execute(Jump{});
  EXPECT_TRUE(first->handled.empty());
  EXPECT_EQ(second->handled.size(), 1u);

  bus.RemoveHandler<JumpHandler>();  // the first's class still maps to Jump
  EXPECT_FALSE(bus.HasHandler(typeid(Jump)));
  EXPECT_TRUE(bus.Execute(Jump{}).IsFaulted());
  // SpecialJumpHandler's lookup entry is still there; removing again by it is allowed once.
  bus.RemoveHandler<SpecialJumpHandler>();
  // The previous call used up the class entry, so a further removal finds nothing and throws.
  EXPECT_THROW(bus.RemoveHandler<SpecialJumpHandler>(), std::invalid_argument);
}

// The lookup holds one command type per handler class. Registering for Duck overwrites the entry
// for Jump, so removal reaches Duck only and Jump goes on being served.
TEST_F(CommandBusTest, OneClassForTwoCommandsKeepsOnlyTheSecondInItsLookup) {
  auto both = std::make_shared<BothHandler>();
  bus.RegisterHandler<Jump>(both);
  bus.RegisterHandler<Duck>(both);
  bus.RemoveHandler<BothHandler>();
  EXPECT_TRUE(bus.HasHandler(typeid(Jump)));
  EXPECT_FALSE(bus.HasHandler(typeid(Duck)));
  EXPECT_TRUE(bus.Execute(Jump{}).IsCompletedSuccessfully());
  EXPECT_EQ(both->jumps, 1);
  EXPECT_TRUE(bus.Execute(Duck{}).IsFaulted());
}

// The class is taken from the object, not from the interface it is registered through. A
// SpecialJumpHandler is filed under that class, and asking for its base throws and leaves the
// registration untouched.
TEST_F(CommandBusTest, RemovalGoesByTheExactRunTimeClass) {
  bus.RegisterHandler<Jump>(std::make_shared<SpecialJumpHandler>("s"));
  try {
    bus.RemoveHandler<JumpHandler>();
    FAIL() << "a base class must not match";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot remove command handler. Handler type was not found "
                 "Quova::Actions::Async::Bus::Testing::JumpHandler");
  }
  EXPECT_TRUE(bus.HasHandler(typeid(Jump)));
  EXPECT_THROW(bus.RegisterHandler<Jump>(nullptr), std::invalid_argument);
}

// A coroutine handler reads its command after a wait; the caller's object is gone by then.
class LateReader final : public ICommandHandler<Jump> {
 public:
  // A coroutine keeps only the reference to its parameter across a wait, not the object, so the
  // command read after the wait must be kept alive by the bus.
  Engine::Task<> Handle(const Jump& command) override {
    co_await Engine::Async::NextFrame();
    seen.push_back(command.height);
  }
  std::vector<int> seen;
};

TEST_F(CommandBusTest, AHandlerReadsTheCommandAfterItsWait) {
  CommandBus commands;
  auto handler = std::make_shared<LateReader>();
  commands.RegisterHandler<Jump>(handler);
  Engine::Task<> done;
  {
    // The command dies at the end of this block, before the frame step that resumes the handler.
    // Reading 9 afterwards shows that the handler did not depend on the caller's object.
    auto command = std::make_unique<Jump>();
    command->height = 9;
    done = commands.Execute(*command);
  }
  EXPECT_FALSE(done.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(done.IsCompletedSuccessfully());
  EXPECT_EQ(handler->seen, (std::vector<int>{9}));
}

// A handler of a base command type serves a derived one, as the handler interface is
// contravariant; it is still removed by its own class.
struct HighJump : Jump {};

TEST_F(CommandBusTest, AHandlerOfABaseCommandServesADerivedCommand) {
  CommandBus commands;
  auto handler = std::make_shared<JumpHandler>("base");
  // The first type is the key the bus files the handler under, the second the type the handler
  // accepts. Only HighJump becomes known, which is why the lookup for Jump stays false.
  commands.RegisterHandler<HighJump, Jump>(handler);
  HighJump command;
  command.height = 4;
  EXPECT_TRUE(commands.Execute(command).IsCompletedSuccessfully());
  EXPECT_EQ(handler->handled, (std::vector<std::string>{"base:4"}));
  EXPECT_FALSE(commands.HasHandler(typeid(Jump)));
  commands.RemoveHandler<JumpHandler>();
  EXPECT_FALSE(commands.HasHandler(typeid(HighJump)));
}

}  // namespace Quova::Actions::Async::Bus::Testing
