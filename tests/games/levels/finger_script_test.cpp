/*
 * Checks how a finger script in JSON is turned into frames of finger states, and how a malformed
 * one is refused. Both tests are tables: accepted scripts are parsed and spelled back as text to
 * compare whole plays, and refused ones are matched against a fragment of their error message.
 * Parse receives the text directly, and the file name passed beside it serves to label errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/level_scripts/finger_script.hpp"

namespace {

using Games::LevelScripts::FingerScript;

// Frame k as "finger:x,y:d|..." (d for down, u for lifted), so a table can spell whole plays.
std::string Spell(const FingerScript& script) {
  // Frames are joined with " / " and the fingers within one with "|"; a frame without fingers
  // becomes "-". A tap at (1, 2) thus reads "0:1,2:d / 0:1,2:u", one frame down and one lifted.
  std::string out;
  for (std::size_t i = 0; i < script.FrameCount(); ++i) {
    if (i) out += " / ";
    std::string frame;
    for (const auto& t : script.At(i)) {
      if (!frame.empty()) frame += "|";
      char text[64];
      // %g writes 1.0 as "1", which keeps the expected strings short. The size passed along makes
      // a long entry get cut instead of overrunning the buffer.
      std::snprintf(text, sizeof text, "%d:%g,%g:%c", t.finger, t.world.x, t.world.y, t.down ? 'd' : 'u');
      frame += text;
    }
    out += frame.empty() ? "-" : frame;
  }
  return out;
}

TEST(FingerScriptTest, StepsBecomeFramesOfHeldAndLiftedFingers) {
  // A lift takes a frame of its own: a hold of 3 frames gives 4. A drag of 2 frames gives the
  // press at x = 0, moves to 1 and 2, then the lift at 2. When finger 0 is released while finger 1
  // is held, the held finger is listed first, and finger 0 is gone from the next frame.
  struct Case {
    const char* steps;
    const char* frames;
  } cases[] = {
      {R"([{"wait": 2}])", "- / -"},
      {R"([{"tap": [1, 2]}])", "0:1,2:d / 0:1,2:u"},
      {R"([{"hold": [0, 0], "frames": 3}])", "0:0,0:d / 0:0,0:d / 0:0,0:d / 0:0,0:u"},
      {R"([{"drag": [[0, 0], [2, 0]], "frames": 2}])", "0:0,0:d / 0:1,0:d / 0:2,0:d / 0:2,0:u"},
      {R"([{"press": [0, 0]}, {"press": [5, 5], "finger": 1}, {"move": [1, 1], "finger": 1}, {"release": 0},
           {"release": 1}])",
       "0:0,0:d / 0:0,0:d|1:5,5:d / 0:0,0:d|1:1,1:d / 1:1,1:d|0:0,0:u / 1:1,1:u"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto script = FingerScript::Parse(std::string(R"({"steps": )") + c.steps + "}", "case.json", error);
    ASSERT_TRUE(script) << c.steps << ": " << error;
    EXPECT_EQ(Spell(*script), c.frames) << c.steps;
  }
}

TEST(FingerScriptTest, AMalformedScriptIsRefusedWithItsFileAndStep) {
  // Some rows sit just past a limit: finger 10 where 9 is the last, one byte over kMaxFileBytes,
  // and waits of 108000 and 1, which exceed the frame limit only as a sum. The oversized text is
  // all blanks, yet the size is what gets reported. Twenty bare brackets are refused for not being
  // an object, so the depth row nests its lists inside one.
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {"[1, 2]", "is not a JSON object"},
      {"{\"steps\": 3}", "\"steps\" is a list"},
      {R"({"steps": [{"jump": [0, 0]}]})", "step 1: unknown step"},
      {R"({"steps": [{"move": [0, 0]}]})", "step 1: \"move\" needs finger 0 down"},
      {R"({"steps": [{"tap": [0, 0]}, {"release": 0}]})", "step 2: \"release\" names a finger that is not down"},
      {R"({"steps": [{"press": [0, 0]}, {"press": [1, 1]}]})", "step 2: finger 0 is already down"},
      {R"({"steps": [{"tap": [0, 0], "finger": 10}]})", "\"finger\" is 0..9"},
      {R"({"steps": [{"tap": [0]}]})", "a point is [x, y]"},
      {R"({"steps": [{"tap": [1e300, 0]}]})", "within 1e6"},
      {R"({"steps": [{"wait": -1}]})", "a frame count is a whole number"},
      {R"({"steps": [{"wait": 108000}, {"wait": 1}]})", "longer than 108000 frames"},
      {R"({"steps": [{"drag": [[0, 0]]}]})", "needs two points or more"},
      {R"({"frameSeconds": 0, "steps": []})", "\"frameSeconds\" is a number in (0, 1]"},
      {std::string(20, '[') + std::string(20, ']'), "is not a JSON object"},
      {R"({"steps": [[[[[[[[[[1]]]]]]]]]]})", "nested deeper than 8 levels"},
      {std::string(FingerScript::kMaxFileBytes + 1, ' '), "is larger than"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(FingerScript::Parse(c.text, "bad.json", error)) << c.says;
    // A refusal must name the file as well as the broken rule.
    EXPECT_NE(error.find("'bad.json'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
  }
}

}  // namespace
