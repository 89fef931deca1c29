/*
 * Tests the helpers around asset paths, scene references, sprite filling, child order and the
 * image effect. Path conversion is a table of parameterized cases, while the rest builds small
 * scenes or files and inspects the outcome. Several checks read the captured log, because some
 * results, such as an empty path, look alike whether or not an error was reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"
#include "kel/inspector/asset_path.hpp"
#include "kel/inspector/fill_sprite_renderer.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;
using Engine::SceneObject;
using Kel::Inspector::AssetPath;

struct ConvertCase {
  const char* path;
  const char* expected;
  // Separates an empty result that is reported as an error from one that is returned quietly.
  bool logged;
};

class AssetPathConvertTest : public TestSupport::KelTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(AssetPathConvertTest, Convert) {
  const ConvertCase& c = GetParam();
  EXPECT_EQ(AssetPath::ConvertToResourcesPath(c.path), c.expected);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error) > 0, c.logged);
}

// The result starts after the first "Resources/" folder and loses its last extension, so "a.b.png"
// becomes "a.b" and a second Resources folder stays in the path. A path without such a folder
// quietly gives an empty string. In the "v1.2" case the last dot lies before the Resources folder,
// so there is no extension to cut and an error is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetPathConvertTest,
    ::testing::Values(ConvertCase{"Assets/Art/Resources/Config/Items.asset", "Config/Items", false},
                      ConvertCase{"Assets/Resources/a.b.png", "a.b", false},
                      ConvertCase{"Assets/Art/hero.png", "", false}, ConvertCase{"", "", false},
                      ConvertCase{"Assets/resources/x.png", "", false},  // ordinal match
                      ConvertCase{"Assets/v1.2/Resources/Config/Items", "", true},
                      ConvertCase{"Assets/A/Resources/B/Resources/c.txt", "B/Resources/c", false}));

class InspectorTest : public TestSupport::KelTest {};

TEST_F(InspectorTest, LoadStaysInsideTheContentRoot) {
  // The content root is a subfolder, so secret.txt really exists one level above it. The load
  // therefore fails because the path is refused, not because the file is absent.
  std::filesystem::create_directories(DataFolder() / "content");
  std::ofstream(DataFolder() / "content" / "note.txt") << "inside";
  std::ofstream(DataFolder() / "secret.txt") << "outside";
  Engine::Paths::SetContentRoot(DataFolder() / "content");

  auto inside = AssetPath::Load<Engine::TextAsset>("Assets/Resources/note.txt");
  EXPECT_TRUE(inside);
  EXPECT_EQ(AssetPath::Load<Engine::TextAsset>("Assets/Resources/../secret.txt"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[AssetPath] Load : refused '../secret'"));
  EXPECT_EQ(AssetPath::Load<Engine::TextAsset>("Assets/Art/note.txt"), nullptr);  // not a resources path
}

TEST_F(InspectorTest, SceneReferenceIsInBuildFromIndexZero) {
  Kel::Inspector::SceneReference ref;
  EXPECT_FALSE(ref.isInBuild());
  // Zero is a valid build index, so a check for a value above zero would wrongly leave out the
  // first scene.
  ref.set_buildIndex(0);
  EXPECT_TRUE(ref.isInBuild());
  EXPECT_EQ(AssetPath::Attribute(typeid(int)).pathType(), AssetPath::Types::Project);
  EXPECT_EQ(AssetPath::Attribute(typeid(int)).SuperProperty(), "Complex string example");
}

TEST_F(InspectorTest, FillSpritesMatchesNamesIgnoringCaseLastWins) {
  auto tool = SceneObject::Create("Tool")->AddComponent<Kel::Inspector::FillSpriteRenderer>();
  auto hero = SceneObject::Create("Hero")->AddComponent<Engine::SpriteRenderer>();
  auto tree = SceneObject::Create("Tree")->AddComponent<Engine::SpriteRenderer>();
  auto a = std::make_shared<Engine::Sprite>();
  a->SetName("hero");
  auto b = std::make_shared<Engine::Sprite>();
  b->SetName("HERO");
  auto c = std::make_shared<Engine::Sprite>();
  c->SetName("rock");
  tool->SetSpriteRenderers({hero, tree});
  // Both a and b match "Hero" when case is ignored, and b wins because it comes later in the list.
  // No sprite is named like "Tree", so that renderer keeps its null sprite.
  tool->sprites = {a, b, c};
  tool->FillSprites();
  EXPECT_EQ(hero->GetSprite(), b);
  EXPECT_EQ(tree->GetSprite(), nullptr);
}

TEST_F(InspectorTest, FlipChildIndexReversesAndLogsEachIndex) {
  auto tool = SceneObject::Create("Tool")->AddComponent<Kel::Inspector::FillSpriteRenderer>();
  auto parent = SceneObject::Create("Parent");
  for (const char* name : {"A", "B", "C"}) SceneObject::Create(name, &parent->GetTransform());
  tool->root = parent->TransformRef();
  tool->FlipChildIndex();
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(parent->GetTransform().GetChild(i).GetSceneObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "B", "A"}));
  // The indices are logged at error level, from the last child to the first, and this order is
  // part of the expectation.
  EXPECT_EQ(LogCapture().Messages(LogLevel::Error), (std::vector<std::string>{"2", "1", "0"}));
}

TEST_F(InspectorTest, ImageEffectResetStartsAFreshScreenSizedTexture) {
  auto effect = SceneObject::Create("Camera")->AddComponent<Kel::Effects::ClearFlagsImageEffect>();
  effect->ResetTexture();
  auto first = effect->PreviousFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), Engine::Application::ScreenWidth());
  EXPECT_EQ(first->Height(), Engine::Application::ScreenHeight());
  EXPECT_EQ(first->Depth(), 16);
  // Creates the buffer first, so that the check after the second reset sees a release and not a
  // texture that had no buffer to begin with.
  first->CreateBuffer();
  effect->ResetTexture();
  EXPECT_FALSE(first->IsCreated());  // the old one was released
  EXPECT_NE(effect->PreviousFrame(), first);
}

}  // namespace
