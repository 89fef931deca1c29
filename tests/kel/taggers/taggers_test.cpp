/*
 * Checks tags at three levels: a plain Tagger with its JSON form, a category that prefixes its
 * tags, and scene taggers that answer through a manager. A tagger keeps an ordered list and a set
 * for lookups, and several tests watch how the two stay in step or part. Scene taggers are found
 * by the instance id of their object while it is active, so the fixture creates the manager before
 * the tests add taggers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/templates/instantiate.hpp"
#include "kel/taggers/multi_tag_manager.hpp"
#include "kel/taggers/register_tagger_types.hpp"
#include "kel/taggers/scene_object_tagger.hpp"
#include "kel/taggers/tag_database.hpp"
#include "kel/taggers/tagger.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;
using Engine::SceneObject;
using namespace Kel::Taggers;
using Tags = std::vector<std::string>;

TEST(TaggerTest, DuplicatesFromConstructionStayInTheListOnly) {
  Tagger tagger(Tags{"a", "b", "a"});
  EXPECT_EQ(tagger.Tags().size(), 3u);
  EXPECT_EQ(tagger.DistinctCount(), 2u);
  // Takes only the first a out of the list but removes a from the set. The a left in the list
  // therefore no longer counts for HasTag.
  tagger.RemoveTag("a");
  EXPECT_EQ(tagger.Tags(), (Tags{"b", "a"}));
  EXPECT_FALSE(tagger.HasTag("a"));
  tagger.AddTag("b");  // already present: no change
  EXPECT_EQ(tagger.Tags(), (Tags{"b", "a"}));
}

struct QueryCase {
  Tags query;
  bool all;
  bool any;
};

class TaggerQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(TaggerQueryTest, HasTagsAndHasAnyOfTags) {
  const QueryCase& c = GetParam();
  Tagger plain(Tags{"red", "big"});
  EXPECT_EQ(plain.HasTags(c.query), c.all);
  EXPECT_EQ(plain.HasAnyOfTags(c.query), c.any);
}

// An empty query is true for all and false for any, because no tag is missing and none matches.
// The last row differs from red only in case and finds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TaggerQueryTest,
                         ::testing::Values(QueryCase{{}, true, false}, QueryCase{{"red"}, true, true},
                                           QueryCase{{"red", "big"}, true, true},
                                           QueryCase{{"red", "small"}, false, true},
                                           QueryCase{{"small"}, false, false}, QueryCase{{"Red"}, false, false}));

TEST(TaggerTest, LoadRebuildsTheSetAndSkipsNonTexts) {
  // The 3 is dropped, not turned into text. HasTags shows that the lookup set is filled along with
  // the list, and the dump shows that the skipped entry does not come back.
  Tagger tagger = nlohmann::json::parse(R"({"_tags": ["x", 3, "y"]})").get<Tagger>();
  EXPECT_EQ(tagger.Tags(), (Tags{"x", "y"}));
  EXPECT_TRUE(tagger.HasTags({"x", "y"}));
  EXPECT_EQ(nlohmann::json(tagger).dump(), R"({"_tags":["x","y"]})");
  Tagger empty = nlohmann::json::parse("[]").get<Tagger>();  // wrong shape: empty, no crash
  EXPECT_TRUE(empty.Tags().empty());
}

TEST(TagCategoryTest, PrefixedListAndBareMatch) {
  TagCategory props("Props", {"Cup", "Box"});
  EXPECT_EQ(props.GetTags(), (Tags{"Props/Cup", "Props/Box"}));
  // The prefix exists only in what GetTags returns. HasTag compares bare names, so a text taken
  // from GetTags does not match here.
  EXPECT_FALSE(props.HasTag("Props/Cup"));
  EXPECT_TRUE(props.HasTag("Cup"));
  EXPECT_FALSE(props.HasTag("cup"));
}

class SceneTaggerTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    manager = SceneObject::Create("Tags")->AddComponent<MultiTagManager>();
  }
  Engine::Ref<MultiTagManager> manager;
};

TEST_F(SceneTaggerTest, TemplateTagsAnswerQuestionsThroughTheRegistry) {
  // Created inactive, so the tags are in place before the object is switched on.
  auto go = SceneObject::Create("Crate", nullptr, false);
  auto tagger = go->AddComponent<SceneObjectTagger>();
  tagger->SetTags({"wood", "box"});
  go->SetActive(true);
  int id = static_cast<int>(go->GetInstanceID());

  EXPECT_TRUE(manager->HasTag(id, "wood"));
  EXPECT_TRUE(manager->HasTags(id, {"wood", "box"}));
  EXPECT_TRUE(tagger->HasAnyOfTags({"metal", "box"}));
  tagger->AddTag("old");
  tagger->RemoveTag("wood");
  // From wood, box the list grows to wood, box, old and then loses wood, keeping the order of the
  // rest. The manager sees the edit at once, without a new registration.
  EXPECT_EQ(tagger->Tags(), (Tags{"box", "old"}));
  EXPECT_FALSE(manager->HasTag(id, "wood"));
  EXPECT_FALSE(manager->HasTag(id + 1000, "box"));  // nobody registered that id

  // Switching the object off takes its tags out of the manager's answers; switching it on brings
  // them back.
  go->SetActive(false);
  EXPECT_FALSE(manager->HasTag(id, "box"));
  go->SetActive(true);
  EXPECT_TRUE(manager->HasTag(id, "box"));
}

TEST_F(SceneTaggerTest, SecondTaggerOnOneObjectIsRefusedAndCannotUnregisterTheFirst) {
  auto go = SceneObject::Create("Crate");
  auto first = go->AddComponent<SceneObjectTagger>();
  first->SetTags({"wood"});
  // Both taggers share one object and so one id. The first keeps the entry and the second is left
  // unregistered.
  auto second = go->AddComponent<SceneObjectTagger>();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[MultiTagManager] AddMultiTag : a tagger with id"));
  EXPECT_TRUE(manager->IsRegistered(*first));
  EXPECT_FALSE(manager->IsRegistered(*second));

  second->SetEnabled(false);  // its switch-off must not drop the first one's entry
  EXPECT_TRUE(manager->HasTag(static_cast<int>(go->GetInstanceID()), "wood"));
}

TEST_F(SceneTaggerTest, TemplateTagsFillTheSetOfACopy) {
  Engine::RegisterEngineTypes();
  // The template names its component by a registered string, so the types must be registered
  // before it is parsed.
  RegisterTaggerTypes(Engine::TypeRegistry::Instance());
  std::string error;
  auto source = Engine::Template::Parse(
      Engine::Json::parse(R"({"name": "Crate", "components": [{"type": "Kel.Taggers.SceneObjectTagger", "fields": {"_tags": ["wood", "box"]}}]})"),
      "crate.json", error);
  // Must stop the test on failure, because the source is dereferenced next.
  ASSERT_TRUE(source) << error;
  auto copy = Engine::Instantiate(*source);
  ASSERT_TRUE(copy);
  // The tags came in through the _tags field and not through SetTags, so this proves that a copy
  // fills its lookup set from the list.
  EXPECT_TRUE(manager->HasTags(static_cast<int>(copy->GetInstanceID()), {"wood", "box"}));
}

}  // namespace
