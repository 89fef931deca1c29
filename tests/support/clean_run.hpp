#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Runs the statements in a child process and expects them to end cleanly. A sanitizer report
// (use after free, a crash) ends the child early and becomes this test's failure, with the report
// in the message, instead of taking the whole test binary down. A failed expectation inside makes
// the child exit with 2; its message is in the report too.
#define EXPECT_RUNS_CLEANLY(...)                             \
  do {                                                       \
    GTEST_FLAG_SET(death_test_style, "threadsafe");          \
    EXPECT_EXIT(                                             \
        {                                                    \
          ::dup2(STDERR_FILENO, STDOUT_FILENO);              \
          __VA_ARGS__;                                       \
          std::fflush(nullptr);                              \
          std::_Exit(::testing::Test::HasFailure() ? 2 : 0); \
        },                                                   \
        ::testing::ExitedWithCode(0), "");                   \
  } while (false)
