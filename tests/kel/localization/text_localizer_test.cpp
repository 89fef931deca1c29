/*
 * Follows a localizer component from authoring through its first frames to its destruction, with a
 * real service behind it. A label's placeholder becomes its id, stepping frames lets the component
 * find the service and register, and language switches then rewrite the text. The plain localizer
 * gives up with an error if no service is there at its start, while the rich text one keeps
 * looking each frame.
 */
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/kel/localization/localization_fixture.hpp"

namespace {

using namespace Kel::Localization;
using Engine::LogLevel;

class TextLocalizerTest : public LocalizationTests::LocalizationTest {
 protected:
  // Not part of SetUp, because some tests need frames to pass before a service is available.
  void RegisterService() { Kel::Services::ServiceLocator::Register<ILocalizationService>(service_); }
  template <class T>
  Engine::Ref<T> MakeLabel(const std::string& placeholder) {
    // The text component must exist and hold the placeholder before Reset runs, since Reset takes
    // both the id and the component reference from it.
    label_ = Engine::SceneObject::CreateUI("label");
    text_ = label_->AddComponent<Engine::Text>();
    text_->SetText(placeholder);
    auto localizer = label_->AddComponent<T>();
    localizer->Reset();  // authoring: the placeholder becomes the id
    return localizer;
  }
  Engine::Ref<Engine::SceneObject> label_;
  Engine::Ref<Engine::Text> text_;
};

TEST_F(TextLocalizerTest, ShowsItsTextAndFollowsLanguageChangesUntilDestroyed) {
  RegisterService();
  auto localizer = MakeLabel<TextLocalizer>("play");
  EXPECT_EQ(localizer->id, "play");
  EXPECT_EQ(localizer->textComponent, text_);
  // The modifier has to act on each new text, not just the first one: the French text must also
  // arrive in capitals.
  auto upper = label_->AddComponent<Kel::Strings::UpperCaseModifier>();
  localizer->_stringProcessor._modifiers = {upper};
  StepFrames(1);  // Start registers and shows the text at once
  EXPECT_EQ(localizer->Text(), "PLAY");
  service_->SetLanguage(SystemLanguage::French);
  EXPECT_EQ(text_->GetText(), "JOUER");
  EXPECT_EQ(service_->ListenerCount(), 1u);

  Engine::Object::DestroyImmediate(localizer);
  EXPECT_EQ(service_->ListenerCount(), 0u);
  service_->SetLanguage(SystemLanguage::English);
  // Once destroyed, the localizer leaves its last text on the label and no longer follows the
  // switch back to English.
  EXPECT_EQ(text_->GetText(), "JOUER");
}

TEST_F(TextLocalizerTest, WithoutAServiceItLogsAndLeavesThePlaceholder) {
  auto localizer = MakeLabel<TextLocalizer>("play");
  StepFrames(2);
  EXPECT_EQ(text_->GetText(), "play");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[TextLocalizer] Start : no localization service is registered"));
}

TEST_F(TextLocalizerTest, ALostTextComponentIsAWarningNotACrash) {
  RegisterService();
  auto localizer = MakeLabel<TextLocalizer>("play");
  StepFrames(1);
  // Only the text goes; the localizer stays registered, so the switch still reaches it with
  // nothing to write to.
  Engine::Object::DestroyImmediate(text_);
  service_->SetLanguage(SystemLanguage::French);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "no text component to show 'play'"));
}

TEST_F(TextLocalizerTest, RichTextLocalizerWaitsForTheServicePollingEachFrame) {
  auto localizer = MakeLabel<TextMeshLocalizer>("level_n");
  StepFrames(3);
  EXPECT_TRUE(localizer->IsWaitingForService());
  EXPECT_EQ(text_->GetText(), "level_n");
  RegisterService();
  StepFrames(1);
  EXPECT_FALSE(localizer->IsWaitingForService());
  // No parameters are passed, so the placeholder braces appear as they stand.
  EXPECT_EQ(text_->GetText(), "Level {0}");
  service_->SetLanguage(SystemLanguage::French);
  EXPECT_EQ(text_->GetText(), "Niveau {0}");
  Engine::Object::DestroyImmediate(label_);
  EXPECT_EQ(service_->ListenerCount(), 0u);
}

TEST_F(TextLocalizerTest, RichTextLocalizerDestroyedWhileWaitingNeverRegisters) {
  auto localizer = MakeLabel<TextMeshLocalizer>("play");
  StepFrames(1);
  Engine::Object::Destroy(label_);
  // This frame passes before the service appears and two more follow, so a poll that outlived its
  // label would be seen as a listener.
  StepFrames(1);
  RegisterService();
  StepFrames(2);
  EXPECT_EQ(service_->ListenerCount(), 0u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 0u);
}

}  // namespace
