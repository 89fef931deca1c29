/*
 * Checks that text supplied by a caller cannot break a log line in two. The first test covers the
 * escape function alone, the second sends line breaks through layer names, asset paths and
 * resource paths and then inspects the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/extensions/scene_object_extension.hpp"
#include "kel/inspector/asset_path.hpp"
#include "kel/scene_management/asset_preloader.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;

TEST(LogEscapeTest, ControlCharactersAreWrittenOut) {
  struct Case {
    std::string in, out;
  };
  // The explicit length 5 keeps the zero byte and the x after it; without it the string would end
  // at nul. The two bytes of é are above the control range and pass unchanged.
  for (const Case& c : {Case{"plain/path.json", "plain/path.json"}, Case{"a\nERROR fake", "a\\nERROR fake"},
                        Case{"cr\r\ttab", "cr\\r\\ttab"}, Case{std::string("nul\0x", 5), "nul\\x00x"},
                        Case{"esc\x1b[31m del\x7f", "esc\\x1B[31m del\\x7F"}, Case{"caf\xc3\xa9", "caf\xc3\xa9"}})
    EXPECT_EQ(Engine::Log::Escape(c.in), c.out) << c.out;
}

class CallerTextInLogTest : public TestSupport::KelTest {
 protected:
  // Every captured line stays one line: no caller text brought a line break into it.
  void ExpectNoFakedLine() {
    for (const auto& entry : LogCapture().Entries())
      EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
  }
};

TEST_F(CallerTextInLogTest, PathsAndLayerNamesAreEscaped) {
  auto object = Engine::SceneObject::Create("Box");
  Kel::Extensions::SceneObjectExtension::SetLayerRecursively(*object, "Nope\nERROR injected");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no layer is named 'Nope\\nERROR injected'"));

  auto preloader = std::make_shared<Kel::SceneManagement::AssetPreloader>();
  preloader->Request<Engine::TextAsset>("id", "first");
  // Repeats the id with another path, which brings up the warning that quotes the new path.
  preloader->Request<Engine::TextAsset>("id", "second\r\nINFO injected");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "with path second\\r\\nINFO injected"));

  EXPECT_TRUE(Kel::Inspector::AssetPath::ConvertToResourcesPath("Assets/Resources/x\nERROR y").empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Resources/x\\nERROR y"));
  // Comes last so that it covers the lines logged by all calls above.
  ExpectNoFakedLine();
}

}  // namespace
