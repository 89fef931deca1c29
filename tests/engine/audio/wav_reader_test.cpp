/*
 * Checks the WAV decoder against files that MakeWav and MakeConstantWav build in memory. DecodeWav
 * takes the bytes, a name for messages and an error string, and gives back a clip, or null with
 * the error filled in. Good input is checked for its format and sample values, bad input for the
 * reason it is refused, and lowered limits for their own messages. The last test goes through
 * Assets::Load, where a failure shows as null plus a logged error.
 */
#include "engine/audio/wav_reader.hpp"

#include <gtest/gtest.h>

#include "engine/assets/assets.hpp"
#include "tests/engine/audio/wav_builder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace AudioTests {
namespace {

using namespace Engine;

class WavReaderTest : public TestSupport::EngineTest {};

TEST_F(WavReaderTest, DecodesMonoAndStereoSamplesAndFormat) {
  std::string error;
  auto mono = DecodeWav(Bytes(MakeWav({0, 16384, -32768, 32767}, 1, 22050)), "a.wav", error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->Channels(), 1);
  EXPECT_EQ(mono->Frequency(), 22050);
  EXPECT_EQ(mono->Samples(), 4);
  EXPECT_FLOAT_EQ(mono->Length(), 4.0f / 22050.0f);
  const auto& m = *mono->Data();
  EXPECT_FLOAT_EQ(m[0], 0.0f);
  EXPECT_FLOAT_EQ(m[1], 0.5f);
  EXPECT_FLOAT_EQ(m[2], -1.0f);
  // On the scale that turns 16384 into 0.5 and -32768 into -1, the top sample is 32767 / 32768,
  // about 0.99997, hence the tolerance.
  EXPECT_NEAR(m[3], 1.0f, 1e-4f);

  auto stereo = DecodeWav(Bytes(MakeWav({100, -100, 200, -200, 300, -300}, 2, 44100)), "b.wav", error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->Channels(), 2);
  // Samples counts frames, not values: six values on two channels make 3, while Data holds all six
  // interleaved.
  EXPECT_EQ(stereo->Samples(), 3);
  EXPECT_EQ(stereo->Data()->size(), 6u);
  EXPECT_LT((*stereo->Data())[5], 0.0f);
}

// Each case is a damaged or out-of-bounds file: null and an error naming the file, never a crash.
TEST_F(WavReaderTest, MalformedTruncatedAndOutOfBoundsFilesAreRefused) {
  const std::string good = MakeConstantWav(100, 1, 44100);
  // Overwrites bytes in a copy of the good file without changing its length. The offsets follow
  // the 44-byte header MakeWav writes: 0 RIFF, 8 WAVE, 20 the format tag, 36 the data chunk's id,
  // 40 its size. A change to that layout moves them.
  auto patched = [&](std::size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"header only", good.substr(0, 11), "not a RIFF/WAVE"},
      {"not RIFF", patched(0, "RIFX"), "not a RIFF/WAVE"},
      {"not WAVE", patched(8, "AVI "), "not a RIFF/WAVE"},
      {"cut in the samples", good.substr(0, good.size() - 10), "truncated"},
      {"cut in the header", good.substr(0, 30), "truncated"},
      {"data chunk longer than the file", patched(40, std::string("\xff\xff\x00\x00", 4)), "truncated"},
      {"no data chunk", patched(36, "junk"), "no sample data"},
      {"broken format chunk", patched(20, std::string("\x34\x12", 2)), "malformed WAV"},
      {"no frames", MakeWav({}, 1, 44100), "no audio frames"},
      {"three channels", MakeConstantWav(10, 3, 44100), "3 channels"},
      {"rate too low", MakeConstantWav(10, 1, 1000), "sample rate 1000"},
      {"rate too high", MakeConstantWav(10, 1, 384000), "sample rate 384000"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeWav(Bytes(c.bytes), "sounds/bad.wav", error)) << c.what;
    EXPECT_NE(error.find("sounds/bad.wav"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(WavReaderTest, SizeAndFrameLimitsAreEnforced) {
  // 44 header bytes plus 1000 two-byte samples make 2044 bytes, over the 1000-byte limit below.
  // The second limit, 999, is one frame short of the clip.
  const auto bytes = Bytes(MakeConstantWav(1000, 1, 8000));
  std::string error;
  WavLimits small;
  small.maxFileBytes = 1000;
  EXPECT_FALSE(DecodeWav(bytes, "big.wav", error, small));
  EXPECT_NE(error.find("exceeds the limit"), std::string::npos) << error;
  WavLimits shortClips;
  shortClips.maxFrames = 999;
  EXPECT_FALSE(DecodeWav(bytes, "long.wav", error, shortClips));
  EXPECT_NE(error.find("1000 frames exceed"), std::string::npos) << error;
}

TEST_F(WavReaderTest, ClipsLoadFromContentAndBadOnesLogTheirFile) {
  WriteContent("sounds/tap.wav", MakeConstantWav(441, 1, 44100));
  // The header still promises 882 sample bytes, but only 56 follow it after the cut at 100.
  WriteContent("sounds/broken.wav", MakeConstantWav(441, 1, 44100).substr(0, 100));
  auto clip = Assets::Load<AudioClip>("sounds/tap");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Samples(), 441);
  EXPECT_FALSE(Assets::Load<AudioClip>("sounds/broken.wav"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "sounds/broken.wav: truncated"));
  EXPECT_FALSE(Assets::Load<AudioClip>("../outside.wav"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "'../outside.wav'"));
}

}  // namespace
}  // namespace AudioTests
