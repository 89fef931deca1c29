#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "tests/fuzz/fuzz_entries.hpp"
#include "tests/support/engine_fixture.hpp"

namespace Fuzz {
// Test names and failure texts show the reader's name.
inline void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }
}  // namespace Fuzz

namespace {

// Every saved fuzz input (interesting inputs and fixed crashes) replayed through its target's
// entry point, under the test build's sanitizers.
class FuzzCorpus : public TestSupport::EngineTest, public ::testing::WithParamInterface<Fuzz::Target> {};

TEST_P(FuzzCorpus, EveryInputRunsCleanly) {
  const std::filesystem::path folder = std::filesystem::path(KEL_FUZZ_CORPUS_DIR) / GetParam().name;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus, ::testing::ValuesIn(Fuzz::Targets()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
