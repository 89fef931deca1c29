/*
 * Feeds arbitrary bytes to the engine's readers and drops the results, since a refusal is a normal
 * outcome here. An entry views the input as text or a span, hands it to the code under test and
 * returns 0 whether the input was accepted or refused, so a finding shows as a crash, an escaped
 * exception or a sanitizer report. Entries that depend on registered types or the content root go
 * through InitOnce first; the save, format and wav entries do without it. Targets() is the table
 * that callers iterate to reach the entries by name.
 */
#include "tests/fuzz/fuzz_entries.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/audio/wav_reader.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/player.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/save_storage/binary_format.hpp"
#include "engine/sdk/analytics/sourced_remote_config.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "kel/sheet/rsd_serializer.hpp"
#include "tests/kel/sheet/sheet_test_types.hpp"

namespace Fuzz {
namespace {

// Element type of Record::items, so decoding a list also goes through a nested described type.
struct Item {
  std::string id;
  std::int32_t count = 0;
  static void Describe(Engine::Schema<Item>& s) { s.Field("id", &Item::id).Field("count", &Item::count); }
};

// A record with one member of each kind the save reader decodes, a self-reference among them.
struct Record {
  bool flag = false;
  std::int64_t big = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  std::vector<std::string> names;
  std::vector<Item> items;
  // Lets the input put a Record inside a Record, so the type itself sets no bound on the nesting
  // depth.
  std::shared_ptr<Record> next;
  std::optional<std::int32_t> maybe;
  std::map<std::string, std::int32_t> table;
  // Length fixed at two, so unlike the vectors above it cannot grow to fit the input.
  std::array<std::int16_t, 2> pair{};
  static void Describe(Engine::Schema<Record>& s) {
    s.Field("flag", &Record::flag).Field("big", &Record::big).Field("ratio", &Record::ratio);
    s.Field("precise", &Record::precise).Field("text", &Record::text).Field("names", &Record::names);
    s.Field("items", &Record::items).Field("next", &Record::next).Field("maybe", &Record::maybe);
    s.Field("table", &Record::table).Field("pair", &Record::pair);
  }
};

// The static's initialiser runs on the first call alone, so the many calls a fuzzer makes in one
// process register the types a single time.
void InitOnce() {
  static const bool done = [] {
    Engine::Log::SetConsoleOutput(false);
    Engine::Paths::SetContentRoot(KEL_CONTENT_DIR);
    Engine::RegisterEngineTypes();
    SheetTests::RegisterSheetTestTypes();
    return true;
  }();
  (void)done;
}

// Views the caller's bytes without copying: no terminator is added, zero bytes stay inside the
// view, and it is valid only as long as the input buffer.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

int TemplateLoader(const std::uint8_t* data, std::size_t size) {
  InitOnce();
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  const auto json = Engine::Json::parse(Text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  std::string error;
  auto parsed = Engine::Template::Parse(json, "fuzz.json", error);
  // A template that parses is also built, which reaches code that parsing alone does not. The copy
  // is destroyed at once so objects do not pile up from run to run.
  if (parsed) {
    auto copy = Engine::Instantiate(*parsed);
    if (copy) Engine::Object::DestroyImmediate(copy);
  }
  return 0;
}

int SaveReader(const std::uint8_t* data, std::size_t size) {
  // SaveFormatException is the one accepted refusal; another exception type escapes and counts as
  // a finding.
  try {
    (void)Engine::SaveFormat::Deserialize<Record>(std::span(data, size));
  } catch (const Engine::SaveFormatException&) {
  }
  return 0;
}

int SheetReader(const std::uint8_t* data, std::size_t size) {
  InitOnce();
  using namespace Kel::Sheet;
  // The same bytes go through both serializers: the Lit one on pass 0, the Mini one on pass 1.
  for (int strict = 0; strict < 2; ++strict) {
    std::vector<RSDSheetDesc> sheets{RSDSheetDesc("LevelRepoDev", "SheetTests.LevelRow"),
                                     RSDSheetDesc("Notes", "SheetTests.NoteRow"),
                                     RSDSheetDesc("Numbers", "SheetTests.NumberedRow")};
    std::shared_ptr<IRSDSerializer> reader;
    if (strict)
      reader = std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>());
    else
      reader = std::make_shared<RSDSerializerDefaultLit>(std::make_shared<RSDConverterAOT>());
    // Rows and error are new in each pass, like the sheet list, so nothing the first serializer
    // wrote reaches the second.
    RSDData rows;
    std::string error;
    reader->Deserialize(sheets, Text(data, size), rows, error);
  }
  return 0;
}

int Formatter(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = Text(data, size);
  // The input serves as the pattern while the values stay fixed. Each call has its own try, so a
  // pattern refused here still reaches the two ToString calls.
  try {
    (void)Engine::Format(text, 1.5, -42, "word", 7u, 0.1f, true);
  } catch (const Engine::FormatException&) {
  }
  try {
    (void)Engine::ToString(-1234.5678, text);
  } catch (const Engine::FormatException&) {
  }
  try {
    (void)Engine::ToString(std::int64_t{-9000}, text);
  } catch (const Engine::FormatException&) {
  }
  return 0;
}

int RemoteConfigReader(const std::uint8_t* data, std::size_t size) {
  InitOnce();
  (void)Engine::Sdk::SourcedRemoteConfig::ParseValues(Text(data, size));
  return 0;
}

// A file that reads is also posed: every skin set, every animation played over a few frames.
int SkeletonReader(const std::uint8_t* data, std::size_t size) {
  InitOnce();
  std::string error;
  auto skeletonData = Engine::SkeletonData::Parse(Text(data, size), "fuzz.json", error);
  if (!skeletonData) return 0;
  Engine::Skeleton skeleton(skeletonData);
  auto state = std::make_shared<Engine::AnimationState>(skeletonData);
  for (const auto& skin : skeletonData->Skins()) {
    skeleton.SetSkin(skin);
    skeleton.SetToSetupPose();
  }
  int track = 0;
  for (const auto& animation : skeletonData->Animations()) {
    // Even tracks loop and odd tracks play once, so both modes run side by side.
    state->SetAnimation(track, animation, track % 2 == 0);
    // Wraps to keep the index below kMaxTracks; with more animations than tracks, later ones are
    // set on tracks already in use.
    track = (track + 1) % Engine::AnimationState::kMaxTracks;
  }
  // Covers no time passing, about one frame at 60 per second, a full second and a long jump.
  for (float dt : {0.0f, 0.016f, 1.0f, 100.0f}) {
    state->Update(dt);
    state->Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
  return 0;
}

int WavReader(const std::uint8_t* data, std::size_t size) {
  // Small limits so the fuzzer reaches every refusal without huge inputs.
  Engine::WavLimits limits;
  // 1,048,576 bytes and 65,536 frames. A 16-bit mono file passes the frame limit at about 131,000
  // bytes of samples, well before the byte limit stops it.
  limits.maxFileBytes = 1u << 20;
  limits.maxFrames = 1 << 16;
  std::string error;
  (void)Engine::DecodeWav({data, size}, "fuzz.wav", error, limits);
  return 0;
}

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{{"template", &TemplateLoader},
                                           {"save", &SaveReader},
                                           {"sheet", &SheetReader},
                                           {"format", &Formatter},
                                           {"remote_config", &RemoteConfigReader},
                                           {"skeleton", &SkeletonReader},
                                           {"wav", &WavReader}};
  return targets;
}

}  // namespace Fuzz
