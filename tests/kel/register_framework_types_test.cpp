#include "engine/registry/type_registry.hpp"
#include "engine/templates/template.hpp"
#include "kel/register_framework_types.hpp"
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
  auto parsed = Engine::Template::Parse(
      nlohmann::json::parse(R"({"name": "Tools", "components": [{"type": "Kel.Inspector.FillSpriteRenderer"},
                                                                 {"type": "Kel.Effects.ClearFlagsImageEffect"}]})"),
      "inline.json", error);
  EXPECT_TRUE(parsed) << error;
}

}  // namespace
