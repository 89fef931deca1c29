/*
 * Drives the preference store through its JSON file and checks what survives a restart. Values
 * live in shared static state: setters change memory, Save writes prefs.json in the data folder,
 * and Reset drops the memory so that the next access loads the file again. Most tests therefore
 * run as set, Save, Reset, get, with Reset playing the part of a new process. Others write damaged
 * text by hand or inject write faults, then compare memory, file and logged errors.
 */
#include "engine/core/prefs.hpp"

#include <cmath>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/time.hpp"

#include "engine/core/paths.hpp"
#include "engine/io/file_system.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Engine::FileSystem;
using Engine::Prefs;

// The store and the fault injector are static, so both are put back on each side of a test;
// otherwise values or a pending fault would carry over into the next one.
class PrefsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Prefs::Reset();
  }
  void TearDown() override {
    // The injector goes first, so that nothing done during the rest of the tear-down can hit an
    // injected fault.
    FileSystem::SetFaultInjector(nullptr);
    Prefs::Reset();
    EngineTest::TearDown();
  }
  std::filesystem::path File() const { return DataFolder() / "prefs.json"; }
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
  EXPECT_EQ(Prefs::GetInt("coins", 7), 7);
  EXPECT_EQ(Prefs::GetString("name", "none"), "none");
  EXPECT_FALSE(Prefs::HasKey("coins"));
  Prefs::SetInt("coins", -120);
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetString("name", "K\xC3\xA9l \"quoted\"");
  Prefs::SetInt("gone", 1);
  // The key is set and deleted before the first Save, so it must be missing from the file as well
  // as from memory.
  Prefs::DeleteKey("gone");
  EXPECT_FALSE(FileSystem::Exists(File()));  // nothing is written before Save
  ASSERT_TRUE(Prefs::Save());

  Prefs::Reset();
  EXPECT_EQ(Prefs::GetInt("coins"), -120);
  // Exact equality is meant: the text form of 0.1f has to parse back to the same float, not to a
  // near one.
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::GetString("name"), "K\xC3\xA9l \"quoted\"");
  EXPECT_FALSE(Prefs::HasKey("gone"));

  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("coins"));
  // Saving the emptied store has to overwrite the former content; otherwise the Reset below would
  // bring "name" back.
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reset();
  EXPECT_FALSE(Prefs::HasKey("name"));
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(PrefsTest, EachKeyKeepsOneType) {
  Prefs::SetFloat("speed", 2.5f);
  // Asking for another type gives the caller's default: the stored 2.5 is neither converted nor
  // truncated to 2.
  EXPECT_EQ(Prefs::GetInt("speed", -1), -1);
  EXPECT_EQ(Prefs::GetString("speed", "d"), "d");
  EXPECT_EQ(Prefs::GetFloat("speed"), 2.5f);
  Prefs::SetInt("speed", 3);  // another type replaces the value
  EXPECT_EQ(Prefs::GetFloat("speed", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetInt("speed"), 3);
  ASSERT_TRUE(Prefs::Save());
  // The replaced float must not linger in the file either, so the same two reads are repeated
  // after a reload.
  Prefs::Reset();
  EXPECT_EQ(Prefs::GetFloat("speed", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetInt("speed"), 3);
}

TEST_F(PrefsTest, CorruptFileLogsOnceStartsEmptyAndSurvivesUntilSave) {
  // Three depths of damage: text that is not JSON, valid JSON whose root is not an object, and an
  // object whose "values" member is not one.
  const char* corrupt[] = {"{not json", "[1, 2]", "{\"values\": 3}"};
  for (const char* text : corrupt) {
    SCOPED_TRACE(text);
    LogCapture().Clear();
    // Reset comes before the file is written, which works because loading waits for the first
    // access, here GetInt("a").
    Prefs::Reset();
    ASSERT_TRUE(FileSystem::WriteAllTextAtomic(File(), text));
    EXPECT_EQ(Prefs::GetInt("a", 5), 5);
    Prefs::SetInt("b", 1);
    EXPECT_EQ(Prefs::GetInt("b"), 1);
    // One error for three accesses: a failed load counts as done and is not tried again on each
    // call.
    EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "corrupt"));
    EXPECT_EQ(FileSystem::ReadAllText(File()).Value(), text);  // kept for inspection
  }
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reset();
  EXPECT_EQ(Prefs::GetInt("b"), 1);
}

// One bad entry costs that entry only; the others are kept.
TEST_F(PrefsTest, ABadEntryIsSkippedAndTheRestKept) {
  // In turn: not an object, a string for an int, a number beyond int, a null, a number beyond
  // float, a bytes string that is refused, and an entry that claims two types at once.
  const char* entries[] = {"3",
                           "{\"int\": \"x\"}",
                           "{\"int\": 1e20}",
                           "{\"float\": null}",
                           "{\"float\": 1e300}",
                           "{\"bytes\": \"zz\"}",
                           "{\"int\": 1, \"float\": 2}"};
  for (const char* entry : entries) {
    SCOPED_TRACE(entry);
    LogCapture().Clear();
    Prefs::Reset();
    // For the entry 3 this builds {"values": {"a": 3, "b": {"int": 4}}}, so the bad entry stands
    // before the good one and the loader has to carry on past it.
    const std::string text = std::string("{\"values\": {\"a\": ") + entry + ", \"b\": {\"int\": 4}}}";
    ASSERT_TRUE(FileSystem::WriteAllTextAtomic(File(), text));
    EXPECT_EQ(Prefs::GetInt("b"), 4);
    EXPECT_FALSE(Prefs::HasKey("a"));
    // The error has to quote the key, so that a reader of the log can tell which entry was lost.
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "\"a\""));
  }
}

// Values JSON cannot hold as they are (NaN, infinities, bytes that are not UTF-8) read back
// exactly, and saving never throws out of the frame that pauses the application.
TEST_F(PrefsTest, NonFiniteFloatsAndNonUtf8StringsRoundTrip) {
  // The length is given because the text holds a zero byte, at which the constructor without a
  // length would stop. The nine bytes are o, k, FF, C3, an opening bracket, zero, e, n and d; FF
  // never occurs in UTF-8, and C3 lacks its continuation byte.
  const std::string bytes(
      "ok\xff\xc3(\0"
      "end",
      9);
  Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetFloat("inf", std::numeric_limits<float>::infinity());
  Prefs::SetFloat("-inf", -std::numeric_limits<float>::infinity());
  Prefs::SetFloat("max", std::numeric_limits<float>::max());
  Prefs::SetString("bytes", bytes);
  Prefs::SetString("text", "caf\xc3\xa9");
  Prefs::SetInt("coins", 12);
  Prefs::SetInt("bad\xffkey", 1);  // refused: keys are JSON member names
  EXPECT_FALSE(Prefs::HasKey("bad\xffkey"));
  // There is no call to Save in this test: the frame that handles the pause has to write the file,
  // and the reads after Reset prove that it did.
  Engine::Application::QueuePause(true);
  EXPECT_NO_THROW(StepFrames(1));
  Engine::Application::QueuePause(false);
  StepFrames(1);
  const auto before = Engine::Time::FrameCount();
  StepFrames(1);
  EXPECT_EQ(Engine::Time::FrameCount(), before + 1);  // later frames still run
  Prefs::Reset();
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
  EXPECT_EQ(Prefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(Prefs::GetFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Prefs::GetFloat("max"), std::numeric_limits<float>::max());
  EXPECT_EQ(Prefs::GetString("bytes"), bytes);
  EXPECT_EQ(Prefs::GetString("text"), "caf\xc3\xa9");
  EXPECT_EQ(Prefs::GetInt("coins"), 12);
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 1u);  // the refused key only
}

TEST_F(PrefsTest, FailedOrTornSaveKeepsTheOldFile) {
  Prefs::SetInt("level", 4);
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetInt("level", 5);
  // The first write from here stops after 10 bytes, as if the process had died halfway through.
  FileSystem::SetFaultInjector(FileSystem::FailNth(Engine::FileOperation::Write, 1, Engine::FileFault::Torn(10)));
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Prefs: could not save"));
  // The crash left a partial temporary file beside the real one; the next start ignores it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataFolder()), {}), 2);
  Prefs::Reset();
  EXPECT_EQ(Prefs::GetInt("level"), 4);

  Prefs::SetInt("level", 6);
  FileSystem::SetFaultInjector(FileSystem::FailNth(Engine::FileOperation::Write, 1, Engine::FileFault::DiskFull()));
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "disk full"));
  EXPECT_EQ(Prefs::GetInt("level"), 6);  // still in memory for a later save
  // The injector is still set, but it fails the first write only, so this second attempt goes
  // through.
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reset();
  EXPECT_EQ(Prefs::GetInt("level"), 6);
}

TEST_F(PrefsTest, ResetFollowsTheDataFolder) {
  Prefs::SetString("where", "first");
  ASSERT_TRUE(Prefs::Save());
  const auto other = DataFolder() / "other";
  Engine::Paths::SetDataFolder(other);  // not created yet: Save makes it
  // Dropping the values in memory makes the next lookup use the new folder, where no file exists
  // yet.
  Prefs::Reset();
  EXPECT_FALSE(Prefs::HasKey("where"));
  Prefs::SetString("where", "second");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_TRUE(FileSystem::Exists(other / "prefs.json"));
  // DataFolder() still names the fixture's own folder, so this goes back to the file that holds
  // "first"; the save made elsewhere must not have touched it.
  Engine::Paths::SetDataFolder(DataFolder());
  Prefs::Reset();
  EXPECT_EQ(Prefs::GetString("where"), "first");
}

}  // namespace
