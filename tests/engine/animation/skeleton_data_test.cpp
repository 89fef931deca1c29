/*
 * Checks how skeleton JSON becomes shared data, skins and live skeletons, and how bad input is
 * turned away. The tests begin with the small character that the fixture writes into a temporary
 * content root, and reach it through the asset loader. The table of malformed texts goes straight
 * to the parser, with one more bad file sent through the loader. Later tests build Skin and
 * Skeleton objects on the parsed data, so a parsing fault shows up there too. Bone and slot
 * numbers written as literals follow the order in which the fixture's JSON lists them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/skeleton.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "tests/engine/animation/skeleton_fixture.hpp"

namespace {

using namespace Engine;
using AnimationTests::SkeletonTest;

TEST_F(SkeletonTest, FileReadsIntoBonesSlotsSkinsEventsAndAnimations) {
  auto data = LoadHero()->GetSkeletonData();
  ASSERT_TRUE(data);
  ASSERT_EQ(data->Bones().size(), 2u);
  // Links between parts are stored as indices into the file's lists: "root" is listed first, so
  // the arm's parent is 0, and "arm" is second, so the hat slot's bone and skin b's bone are both
  // 1.
  EXPECT_EQ(data->FindBone("arm")->parent, 0);
  EXPECT_FLOAT_EQ(data->FindBone("arm")->position.x, 1.0f);
  EXPECT_EQ(data->FindSlot("hat")->bone, 1);
  EXPECT_EQ(data->FindSlot("hat")->attachmentName, "hat");
  ASSERT_TRUE(data->DefaultSkin());
  EXPECT_EQ(data->FindSkin("b")->Bones(), std::vector<int>{1});
  EXPECT_EQ(data->FindEvent("clap")->name, "clap");
  auto walk = data->FindAnimation("walk");
  ASSERT_TRUE(walk);
  EXPECT_FLOAT_EQ(walk->Duration(), 1.0f);
  ASSERT_EQ(walk->Events().size(), 2u);
  // The fixture lists clap at 0.75 before step at 0.25, so a reader that kept the file's order
  // would put clap here.
  EXPECT_EQ(walk->Events()[0].data->name, "step");  // keys are ordered by time
  EXPECT_FALSE(data->FindAnimation("run"));
  EXPECT_FALSE(data->FindSkin("c"));
  // The default skin's sprite was loaded from content (missing here: logged, drawn as nothing).
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "art/red"));

  // A cleared asset reads its file again; a component re-initialised over it gets the new data.
  auto hero = Spawn();
  auto asset = hero->GetSkeletonDataAsset();
  // Clearing drops what the asset has parsed, so the forced initialisation after it has to read
  // the file again.
  asset->Clear();
  hero->Initialize(true);
  ASSERT_TRUE(hero->IsValid());
  // The first parse is still held by data, so its address cannot have been reused and a different
  // address proves a second parse.
  EXPECT_NE(&hero->GetSkeleton()->Data(), data.get());
}

// One row of the table below: a label for the failure trace, the text to parse and a fragment that
// the error must contain. The text owns its characters because Nested and ManyBones build theirs
// at run time.
struct BadFile {
  const char* name;
  std::string text;
  const char* complaint;
};

// Puts the given number of nested arrays into one event member; Nested(2) gives "x": [[]]. The
// result is well-formed JSON, so a refusal has to come from the depth limit and not from the
// syntax check.
std::string Nested(int depth) {
  std::string s = R"({"bones": [{"name": "root"}], "events": [{"name": "e", "x": )";
  for (int i = 0; i < depth; ++i) s += "[";
  for (int i = 0; i < depth; ++i) s += "]";
  return s + "}]}";
}

// Builds a file of bones named b0, b1 and so on. The names differ, so the check for a name used
// twice cannot be what refuses the file, and asking for kMaxBones + 1 leaves the count as the only
// rule broken.
std::string ManyBones(std::size_t count) {
  std::string s = R"({"bones": [)";
  for (std::size_t i = 0; i < count; ++i)
    s += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + "\"}";
  return s + "]}";
}

// Rows are kept valid up to the point under test, so that the intended check is the one that
// answers. The key of an unknown event, for example, sits at time 0 in an animation that has a
// duration, which rules out the duration and range complaints. A new row needs the same care,
// because the fragment must match the error that is reported.
TEST_F(SkeletonTest, MalformedFilesAreRefusedWithTheFileNamed) {
  const std::vector<BadFile> cases = {
      {"not json", "{\"bones\": [", "malformed JSON"},
      {"not an object", "[1, 2]", "not an object"},
      {"no bones", R"({"slots": []})", "'bones' is missing"},
      {"bones not a list", R"({"bones": {"root": {}}})", "'bones' is not a list"},
      {"unknown member", R"({"bones": [], "ik": []})", "unknown member 'ik'"},
      {"bone without a name", R"({"bones": [{"x": 1}]})", "'name' is not a text"},
      {"bone named twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})", "used twice"},
      {"unknown parent", R"({"bones": [{"name": "a", "parent": "z"}]})", "unknown parent"},
      {"own parent", R"({"bones": [{"name": "a", "parent": "a"}]})", "parent cycle"},
      {"parent cycle", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})", "parent cycle"},
      {"number out of float range", R"({"bones": [{"name": "a", "x": 1e39}]})", "out of range"},
      {"number is text", R"({"bones": [{"name": "a", "rotation": "90"}]})", "not a number"},
      {"slot on unknown bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})", "unknown bone"},
      {"colour outside [0, 1]",
       R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": [2, 0, 0]}]})", "outside [0, 1]"},
      {"skin on unknown slot", R"({"bones": [{"name": "a"}], "skins": [{"name": "k", "attachments": {"s": {}}}]})",
       "unknown slot"},
      {"no duration", R"({"bones": [{"name": "a"}], "animations": [{"name": "w"}]})", "'duration' is missing"},
      {"negative duration", R"({"bones": [{"name": "a"}], "animations": [{"name": "w", "duration": -1}]})", "negative"},
      {"key after the end",
       R"({"bones": [{"name": "a"}], "events": [{"name": "e"}],
           "animations": [{"name": "w", "duration": 1, "events": [{"time": 2, "name": "e"}]}]})",
       "outside [0, duration]"},
      {"key of an unknown event",
       R"({"bones": [{"name": "a"}], "animations": [{"name": "w", "duration": 1, "events": [{"time": 0, "name": "e"}]}]})",
       "unknown event"},
      {"key without a time",
       R"({"bones": [{"name": "a"}], "animations": [{"name": "w", "duration": 1, "bones": {"a": [{"x": 1}]}}]})",
       "'time'"},
      {"animation defined twice",
       R"({"bones": [{"name": "a"}], "animations": [{"name": "w", "duration": 1}, {"name": "w", "duration": 1}]})",
       "defined twice"},
      {"too deep", Nested(40), "nests deeper"},
      {"too many bones", ManyBones(SkeletonData::kMaxBones + 1), "at most 1024"},
  };
  for (const BadFile& c : cases) {
    // The checks are the same lines for each row, so a failure would not tell which text caused it
    // without this label. They are EXPECTs, so one bad row does not hide the rest.
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that a message left by one row cannot satisfy the next.
    std::string error;
    // The path is only a name for the error text here; nothing has been written to it yet.
    EXPECT_FALSE(SkeletonData::Parse(c.text, "chars/bad.json", error));
    EXPECT_NE(error.find("chars/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
  }

  // Through the asset loader: the load fails and the log names the file.
  WriteContent("chars/bad.json", "{\"bones\": [{\"name\": \"a\", \"parent\": \"a\"}]}");
  // The address has no extension, while the log must give the full file name.
  EXPECT_FALSE(Assets::Load<SkeletonDataAsset>("chars/bad"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "chars/bad.json"));
}

TEST_F(SkeletonTest, HugeFilesAndLinksOutOfContentAreRefused) {
  // One byte past the limit. The content is just spaces, so the expected complaint about size
  // cannot be mistaken for one about JSON syntax.
  WriteContent("chars/huge.json", std::string(SkeletonData::kMaxFileBytes + 1, ' '));
  std::string error;
  EXPECT_FALSE(SkeletonDataAsset::ReadFile("chars/huge.json", error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;

  // The file outside holds the same valid character as hero.json, so its contents give no reason
  // to refuse it; only its place does.
  const auto outside = DataFolder() / "outside.json";
  { std::ofstream(outside) << AnimationTests::kHero; }
  // The path "chars/link.json" has no '..' in it, so the refusal depends on following the link to
  // where it leads.
  std::filesystem::create_symlink(outside, ContentRoot() / "chars" / "link.json");
  EXPECT_FALSE(SkeletonDataAsset::ReadFile("chars/link.json", error));
  EXPECT_NE(error.find("outside the content root"), std::string::npos) << error;
  EXPECT_FALSE(SkeletonDataAsset::ReadFile("../outside.json", error));
}

TEST_F(SkeletonTest, SkinsLayerByKeyAndRemovingOneDropsSharedKeys) {
  auto data = LoadHero()->GetSkeletonData();
  auto a = data->FindSkin("a");
  auto b = data->FindSkin("b");
  const int body = data->FindSlot("body")->index, hat = data->FindSlot("hat")->index;

  Skin mix("Mix");
  // Skin a brings body/body and hat/hat, skin b brings hat/hat and body/shirt. The four entries
  // share one key, which leaves three, and b is added last, so its hat wins. Swapping the two
  // calls would keep a's hat.
  mix.AddSkin(*a);
  mix.AddSkin(*b);
  EXPECT_EQ(mix.GetAttachment(hat, "hat"), b->GetAttachment(hat, "hat"));  // b replaced a's entry
  EXPECT_EQ(mix.Bones(), std::vector<int>{1});
  ASSERT_EQ(mix.AttachmentCount(), 3u);
  // The list goes by slot and not by order of adding: shirt arrives with b, after a's hat, yet
  // stands at position 1 with the other body entry.
  auto listed = mix.GetAttachments();
  EXPECT_EQ(listed[0].slotIndex, body);
  EXPECT_EQ(listed[0].name, "body");
  EXPECT_EQ(listed[1].name, "shirt");

  // Walks a's list and not mix's, so nothing is removed from the list being iterated. Removal
  // looks at slot and name only, which is why b's hat goes too; of three entries, just the shirt
  // is left.
  for (const SkinEntry& entry : a->GetAttachments()) mix.RemoveAttachment(entry.slotIndex, entry.name);
  EXPECT_FALSE(mix.GetAttachment(hat, "hat"));  // shared with b, gone all the same
  EXPECT_FALSE(mix.GetAttachment(body, "body"));
  EXPECT_TRUE(mix.GetAttachment(body, "shirt"));
  EXPECT_EQ(mix.Bones(), std::vector<int>{1});  // bones stay

  mix.AddSkin(mix);  // into itself: unchanged
  EXPECT_EQ(mix.AttachmentCount(), 1u);
}

TEST_F(SkeletonTest, SkeletonTakesASkinByObjectOrNameAndFallsBackOnTheDefault) {
  auto data = LoadHero()->GetSkeletonData();
  Skeleton skeleton(data);
  const auto hatSlot = skeleton.FindSlot("hat");
  EXPECT_FALSE(hatSlot->GetAttachment());  // only skins a and b have a hat
  // The literals 0 and 1 in this test are the slot indices of body and hat.
  EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), data->DefaultSkin()->GetAttachment(0, "body"));

  EXPECT_THROW(skeleton.SetSkin("missing"), std::invalid_argument);
  skeleton.SetSkin("a");
  EXPECT_EQ(skeleton.GetSkin(), data->FindSkin("a"));
  // No setup-pose call comes between setting the skin by name and this check, so the hat must
  // appear through SetSkin alone.
  EXPECT_EQ(hatSlot->GetAttachment(), data->FindSkin("a")->GetAttachment(1, "hat"));

  auto mix = std::make_shared<Skin>("Mix");
  mix->AddSkin(*data->FindSkin("b"));
  skeleton.SetSkin(mix);
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(hatSlot->GetAttachment(), mix->GetAttachment(1, "hat"));
  // The mix holds only b's entries, hat/hat and body/shirt. The body slot asks for the name
  // "body", which is not among them, so the default skin supplies it.
  EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), data->DefaultSkin()->GetAttachment(0, "body"));

  skeleton.FindBone("arm")->SetLocalPosition({5, 6});
  skeleton.SetToSetupPose();
  // Back to the file's x of 1, with the missing y read as 0.
  EXPECT_EQ(skeleton.FindBone("arm")->LocalPosition(), Vector2(1, 0));
  skeleton.SetColor(Color(1, 1, 1, 0.5f));
  EXPECT_FLOAT_EQ(skeleton.GetColor().a, 0.5f);
}

}  // namespace
