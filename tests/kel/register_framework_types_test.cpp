/*
 * Checks that JSON can name the framework's types once RegisterFrameworkTypes has run. Each test
 * registers the types itself, parses data and inspects the resulting objects: components in a
 * template, a data asset loaded from a content file, and plain records read through FieldCodec.
 * The modifier test goes on to copy its object twice, first from the template and then from the
 * live copy.
 */
#include "engine/assets/assets.hpp"
#include "engine/registry/field_codec.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "kel/inspector/asset_path.hpp"
#include "kel/localization/text_localizer.hpp"
#include "kel/maths/formula.hpp"
#include "kel/register_framework_types.hpp"
#include "kel/taggers/tag_database.hpp"
#include "kel/taggers/tagger.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

class FrameworkTypesTest : public TestSupport::KelTest {};

TEST_F(FrameworkTypesTest, EveryFrameworkComponentCanStandInATemplate) {
  Kel::RegisterFrameworkTypes();
  Kel::RegisterFrameworkTypes();  // idempotent
  auto& registry = Engine::TypeRegistry::Instance();
  for (const char* name : {"Tarnwick.Utils.Persistent", "Kel.Effects.ClearFlagsImageEffect",
                           "Kel.Inspector.FillSpriteRenderer", "Kel.Pooling.PoolManager",
                           "Kel.SceneManagement.SceneData"})
    EXPECT_NE(registry.Find(name), nullptr) << name;
  std::string error;
  // Being found in the registry does not show that a template accepts the type, so two of the
  // components are also parsed in one.
  auto parsed = Engine::Template::Parse(
      nlohmann::json::parse(R"({"name": "Tools", "components": [{"type": "Kel.Inspector.FillSpriteRenderer"},
                                                                 {"type": "Kel.Effects.ClearFlagsImageEffect"}]})"),
      "inline.json", error);
  EXPECT_TRUE(parsed) << error;
}

// Modifiers are components of a template and the text localizer's processor refers to them, so
// a copy of the object must carry its own modifiers and point at them.
TEST_F(FrameworkTypesTest, ATemplateHoldingStringModifiersIsReadAndCopied) {
  Kel::RegisterFrameworkTypes();
  std::string error;
  // The ids let the processor's list refer to components of the same template. The two modifiers
  // without an id are not in that list, so Process must leave them out.
  auto source = Engine::Template::Parse(nlohmann::json::parse(R"({"name": "Label", "components": [
      {"type": "Kel.Strings.PrefixModifier", "id": "prefix", "fields": {"_prefix": "lv "}},
      {"type": "Kel.Strings.UpperCaseModifier", "id": "upper", "fields": {"_invariant": true}},
      {"type": "Kel.Strings.AppendModifier", "id": "append", "fields": {"_text": "!"}},
      {"type": "Kel.Strings.TitleCaseModifier"},
      {"type": "Kel.Strings.FirstCharUpperModifier"},
      {"type": "Kel.Localization.TextLocalizer", "fields": {"id": "title",
        "_stringProcessor": {"_modifiers": ["prefix", null, "upper", "append"]}}}]})"),
                                        "label.json", error);
  ASSERT_TRUE(source) << error;
  auto copy = Engine::Instantiate(*source);
  ASSERT_TRUE(copy);
  auto localizer = copy->GetComponent<Kel::Localization::TextLocalizer>();
  ASSERT_TRUE(localizer);
  const auto& modifiers = localizer->_stringProcessor._modifiers;
  // The null entry keeps its slot: prefix, null, upper, append. That is why the upper-case
  // modifier is looked up at index 2 below.
  ASSERT_EQ(modifiers.size(), 4u);
  EXPECT_TRUE(modifiers[0] == copy->GetComponent<Kel::Strings::PrefixModifier>());
  // Modifiers run in list order and the null is passed over: "one" becomes "lv one", then "LV
  // ONE", then "LV ONE!". With upper before prefix, the "lv" would stay in lower case.
  EXPECT_EQ(localizer->_stringProcessor.Process("one"), "LV ONE!");
  auto again = Engine::Instantiate(copy);
  ASSERT_TRUE(again);
  auto copied = again->GetComponent<Kel::Localization::TextLocalizer>();
  // The text alone could not show a reference left pointing at the first copy, since its modifiers
  // give the same result. Comparing with the component on the new object does.
  EXPECT_TRUE(copied->_stringProcessor._modifiers[2] == again->GetComponent<Kel::Strings::UpperCaseModifier>());
  EXPECT_EQ(copied->_stringProcessor.Process("two"), "LV TWO!");
}

TEST_F(FrameworkTypesTest, RecordsAndDataAssetsOfTheFrameworkAreReadFromData) {
  Kel::RegisterFrameworkTypes();
  // The temporary root must be in place before WriteContent, so that the file is written where
  // Load looks for it.
  UseTempContentRoot();
  WriteContent("tags.json", R"({"type": "Kel.Taggers.TagDatabase", "fields": {"_tagCategories": [
      {"_categoryName": "Biome", "_tags": ["Forest", "Desert"]}]}})");
  auto database = Engine::Assets::Load<Kel::Taggers::TagDatabase>("tags");
  ASSERT_TRUE(database);
  ASSERT_EQ(database->tagCategories.size(), 1u);
  // GetTags puts the category name and a slash before each tag.
  EXPECT_EQ(database->tagCategories[0].GetTags(), (std::vector<std::string>{"Biome/Forest", "Biome/Desert"}));

  Engine::ReadContext ctx("inline");
  Kel::Formula formula;
  ASSERT_TRUE(Engine::FieldCodec<Kel::Formula>::Read(nlohmann::json::parse(R"({"expression": "baseVal * tier"})"), formula, ctx));
  // The two arguments are multiplied: 2.5 * 4 = 10.
  EXPECT_FLOAT_EQ(formula.Calculate(2.5f, 4), 10.0f);
  Kel::Inspector::SceneReference scene;
  ASSERT_TRUE(Engine::FieldCodec<Kel::Inspector::SceneReference>::Read(
      nlohmann::json::parse(R"({"m_Name": "Game", "m_Path": "scenes/game", "m_BuildIndex": 2})"), scene, ctx));
  EXPECT_EQ(scene.path(), "scenes/game");
  EXPECT_TRUE(scene.isInBuild());
  Kel::Taggers::Tagger tagger;
  ASSERT_TRUE(Engine::FieldCodec<Kel::Taggers::Tagger>::Read(nlohmann::json::parse(R"({"_tags": ["a", "b"]})"), tagger, ctx));
  EXPECT_TRUE(tagger.HasTags({"a", "b"}));
}

}  // namespace
