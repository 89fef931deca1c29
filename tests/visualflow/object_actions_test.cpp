/*
 * Exercises the scene-object, audio and chat steps by filling a step's fields, calling Execute and
 * reading the returned task next to the effect on the scene. The outcomes differ by step: a
 * missing reference faults the task, a cancelled scale tween logs an error and still completes,
 * and a cancelled chat ends as cancelled. Audio and localization are reached through a static
 * service locator, so the tests that remove a service do it as their last act. The final test
 * builds steps from a JSON template instead, which ties the type and field names to the registry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sorting_layer.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/actions/set_active_multiple.hpp"
#include "visualflow/audio/audio_actions.hpp"
#include "visualflow/chat/bubble_chat.hpp"
#include "visualflow/scene_objects/object_actions.hpp"
#include "visualflow/scene_objects/tween_scale.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::SceneObjects;
using Engine::CancellationTokenSource;
using Engine::LogLevel;
using Engine::Ref;
using Engine::Vector3;
using VisualFlow::Actions::SetActiveMultipleSceneObjects;
using VisualFlow::Actions::VisualAction;

// Texts by id, as the game's localization would give them.
class TableLocalization final : public Kel::Localization::ILocalizationService {
 public:
  // The transparent comparator lets find take a string_view directly, without building a string
  // for each lookup.
  std::map<std::string, std::string, std::less<>> texts;

  Kel::Localization::SystemLanguage CurrentLanguage() const override {
    return Kel::Localization::SystemLanguage::English;
  }
  void Register(const std::shared_ptr<Kel::Localization::ILocalizable>&) override {}
  void Unregister(const Kel::Localization::ILocalizable*) override {}
  void SetLanguage(Kel::Localization::SystemLanguage) override {}
  bool SupportLanguage(Kel::Localization::SystemLanguage) const override { return true; }
  void ApplyCurrentLanguage() override {}
  // An id without an entry comes back unchanged, so a forgotten text shows up in the bubble as its
  // own id rather than as an empty string.
  std::string GetLocalizedString(std::string_view id) override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string(id) : it->second;
  }
  // The format parameters are ignored; the texts in these tests have no placeholders.
  std::string GetLocalizedString(std::string_view id, Kel::Localization::FormatParameters) override {
    return GetLocalizedString(id);
  }
  void ClearListeners() override {}
};

// Adds nothing to the base fixture, but gives BubbleChatTest something to extend.
class ObjectActionsTest : public TestSupport::VisualFlowTest {};

// Counts its creation: switching its object on for the first time creates it.
class Created : public Engine::Component {
 public:
  // A counter rather than a flag, so that a second creation would show as 2.
  int awakes = 0;

 protected:
  void Awake() override { ++awakes; }
};

// Each row runs one one-frame step under an already cancelled token: it acts within the call and
// completes all the same.
TEST_F(ObjectActionsTest, OneFrameStepsActWithinTheCallEvenWhenCancelled) {
  // build is a function so that a row's step is made only when the loop reaches that row. This
  // matters because the rows share nodes and change them as they go.
  struct Row {
    std::string name;
    std::function<Ref<VisualAction>()> build;
    std::function<void()> check;
  };
  auto a = Node("a");
  auto b = Node("b");
  // Inactive from the start, so adding Created on the next line does not run its Awake yet; the
  // count reaches 1 only through the activation row.
  auto sleeper = Node("sleeper", {}, false);
  auto created = sleeper->AddComponent<Created>();
  auto sprite = Node("sprite")->AddComponent<Engine::SpriteRenderer>();
  // A distinctive order, so that a layer change that also touched the order would be seen.
  sprite->SetSortingOrder(7);
  const int overlay = Engine::SortingLayer::NameToID("Overlay");
  auto doomed = Node("doomed");
  const Engine::Quaternion quarter = Engine::Quat::Euler(0, 0, 90);

  // The rows run in this order on the same nodes: the first puts a at (1, 2, 3) and copies that to
  // b, and the second then moves a to (-4, 5, 6).
  const Row rows[] = {
      {"CopyPosition",
       [&] {
         a->GetTransform().SetPosition({1, 2, 3});
         auto s = Step<CopyPosition>("copy");
         s->source = Engine::RefTo(&a->GetTransform());
         s->dest = Engine::RefTo(&b->GetTransform());
         return Ref<VisualAction>(s);
       },
       [&] { EXPECT_EQ(b->GetTransform().Position(), Vector3(1, 2, 3)); }},
      {"SetPosition",
       [&] {
         auto s = Step<SetPosition>("position");
         s->target = Engine::RefTo(&a->GetTransform());
         s->position = {-4, 5, 6};
         return Ref<VisualAction>(s);
       },
       [&] { EXPECT_EQ(a->GetTransform().Position(), Vector3(-4, 5, 6)); }},
      {"SetRotation",
       [&] {
         auto s = Step<SetRotation>("rotation");
         s->target = Engine::RefTo(&a->GetTransform());
         // Read back below as an Euler angle of 90 degrees with a small tolerance, since the trip
         // through a float quaternion rounds.
         s->rotation = quarter;
         return Ref<VisualAction>(s);
       },
       [&] { EXPECT_NEAR(Engine::Quat::EulerAngles(a->GetTransform().Rotation()).z, 90.0f, 1e-3f); }},
      {"SetActiveSceneObject creates the actions of a first-time active object",
       [&] {
         auto s = Step<SetActiveSceneObject>("activate");
         s->go = sleeper;
         s->active = true;
         return Ref<VisualAction>(s);
       },
       [&] {
         EXPECT_TRUE(sleeper->ActiveSelf());
         EXPECT_EQ(created->awakes, 1);
       }},
      {"SetEnableComponent",
       [&] {
         auto s = Step<SetEnableComponent>("enable");
         // Nothing but the component is set here; with its defaults the step switches the
         // component off.
         s->component = created;
         return Ref<VisualAction>(s);
       },
       [&] { EXPECT_FALSE(created->Enabled()); }},
      {"SetLayerImage keeps the order in the layer",
       [&] {
         auto s = Step<SetLayerImage>("layer");
         s->image = sprite;
         s->layer = overlay;
         return Ref<VisualAction>(s);
       },
       [&] {
         EXPECT_EQ(sprite->SortingLayerID(), overlay);
         EXPECT_EQ(sprite->SortingOrder(), 7);
       }},
      {"DestroySceneObject destroys at the end of the frame",
       [&] {
         auto s = Step<DestroySceneObject>("destroy");
         s->target = doomed;
         return Ref<VisualAction>(s);
       },
       [&] {
         // The reference turns false once its object is destroyed. This check therefore needs a
         // frame of its own, unlike the other rows, which look at the scene straight after
         // Execute.
         EXPECT_TRUE(doomed) << "still there within the frame";
         StepFrames(1);
         EXPECT_FALSE(doomed);
       }},
  };
  CancellationTokenSource cancelled;
  // Cancelled before the first row is built, so each step sees a token that is already cancelled
  // when it starts.
  cancelled.Cancel();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto step = row.build();
    auto run = step->Execute(cancelled.Token());
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(step->Completed());
    // No frame has passed since Execute, which is what proves that the effect happened inside the
    // call.
    row.check();
  }
}

// Each step is made with no references set. The null must surface as a faulted task rather than as
// an exception thrown out of Execute, and the step must not count itself as completed.
TEST_F(ObjectActionsTest, MissingReferencesFailTheStep) {
  const std::vector<Ref<VisualAction>> steps = {
      Step<CopyPosition>("copy"),         Step<DestroySceneObject>("destroy"), Step<SetActiveSceneObject>("active"),
      Step<SetEnableComponent>("enable"), Step<SetLayerImage>("layer"),        Step<SetPosition>("position"),
      Step<SetRotation>("rotation"),      Step<SpawnTemplate>("spawn"),        Step<TweenScale>("tween")};
  for (const auto& step : steps) {
    SCOPED_TRACE(step->GetSceneObject().Name());
    auto run = step->Execute({});
    // ASSERT, because GetResult below has a meaning only once the task has ended in a fault.
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_THROW(run.GetResult(), Engine::NullReferenceException);
    EXPECT_FALSE(step->Completed());
  }
}

TEST_F(ObjectActionsTest, SetActiveMultipleSwitchesInOrderAndStopsAtAMissingElement) {
  auto first = Node("first", {}, false);
  auto second = Node("second", {}, false);
  auto third = Node("third", {}, false);
  auto step = Step<SetActiveMultipleSceneObjects>("many");
  step->active = true;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "an empty list completes without effect";

  // The gap sits in the third place. The list is walked from the front without checking it first
  // and nothing is rolled back, so first and second end up on while third is never reached.
  step->gos = {first, second, nullptr, third};
  auto run = step->Execute({});
  ASSERT_TRUE(run.IsFaulted());
  EXPECT_THROW(run.GetResult(), Engine::NullReferenceException);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_TRUE(second->ActiveSelf()) << "the earlier ones stay switched";
  EXPECT_FALSE(third->ActiveSelf()) << "nothing after the missing one";
}

TEST_F(ObjectActionsTest, SpawnTemplateMakesAnUntrackedCopyAtTheRootEachRun) {
  std::string error;
  auto source = Engine::Template::Parse(
      Engine::Json::parse(R"({"name": "Star", "transform": {"position": [3, 4, 0], "rotation": [0, 0, 30]}})"),
      "star.json", error);
  ASSERT_TRUE(source) << error;
  auto parent = Node("level");
  // The step sits below "level", so a copy placed under the step or its parent would fail the
  // check for a null parent.
  auto step = Step<SpawnTemplate>("spawn", parent);
  step->template_ = source;
  (void)step->Execute({});
  (void)step->Execute({});
  std::vector<Ref<Engine::SceneObject>> copies;
  // The step hands back no reference to what it made, so the copies are found by walking the
  // transforms in the scene and matching the name given to clones.
  for (const auto& t : Engine::SceneObject::FindObjectsOfType<Engine::Transform>())
    if (t->GetSceneObject().Name() == "Star(Clone)") copies.push_back(t->SceneObjectRef());
  ASSERT_EQ(copies.size(), 2u);
  for (const auto& copy : copies) {
    // With no parent, the world position and rotation must equal the values written in the
    // template.
    EXPECT_EQ(copy->GetTransform().Parent(), nullptr);
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(3, 4, 0));
    EXPECT_NEAR(copy->GetTransform().EulerAngles().z, 30.0f, 1e-3f);
  }
}

TEST_F(ObjectActionsTest, TweenScaleRunsItsDefaultsAndSurvivesACancellation) {
  auto target = Node("target");
  auto tween = Step<TweenScale>("pop");
  tween->target = Engine::RefTo(&target->GetTransform());
  auto run = tween->Execute({});
  // The start scale of 0 is applied inside Execute, before a frame has passed, so the target does
  // not flash at its old size.
  EXPECT_EQ(target->GetTransform().LocalScale(), Vector3(0.0f));
  // 3 x 0.025 s is 0.075 s, half of the 0.15 s in which the default tween must finish. The wide
  // tolerance leaves room for the value being a frame early or late.
  StepFrames(3, 0.025f);
  EXPECT_NEAR(target->GetTransform().LocalScale().x, 0.5f, 0.26f) << "linear, part way";
  StepFrames(3, 0.025f);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(target->GetTransform().LocalScale(), Vector3(1.0f));

  // Cancelled half-way: one error line, the step completes at once, the tween runs on to its end.
  tween->endScale = {2, 2, 2};
  tween->duration = 1.0f;
  CancellationTokenSource source;
  auto cancelled = tween->Execute(source.Token());
  // 5 x 0.1 s brings the one-second tween to about half-way when the cancellation arrives.
  StepFrames(5, 0.1f);
  source.Cancel();
  ASSERT_TRUE(cancelled.IsCompletedSuccessfully());
  EXPECT_TRUE(tween->Completed());
  EXPECT_EQ(LogCapture().Messages(LogLevel::Error), (std::vector<std::string>{"Tween scale canceled"}));
  // Well short of 2, which shows that cancelling does not jump the target to its end scale.
  EXPECT_LT(target->GetTransform().LocalScale().x, 1.9f);
  // 0.5 s plus 0.7 s is past the one-second duration, so the tween has had time to finish by
  // itself after the step was already done.
  StepFrames(7, 0.1f);
  EXPECT_EQ(target->GetTransform().LocalScale(), Vector3(2.0f));
  // Counted again after the end of the tween, whose finish must not add a second line.
  EXPECT_EQ(LogCapture().Messages(LogLevel::Error).size(), 1u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 0u);
}

TEST_F(ObjectActionsTest, TweenScaleCanSetItsStartAtCreation) {
  auto target = Node("target");
  // Inactive, so that the component is created by SetActive below, when target, startScale and the
  // flag are already in place.
  auto holder = Node("holder", {}, false);
  auto tween = holder->AddComponent<TweenScale>();
  tween->target = Engine::RefTo(&target->GetTransform());
  tween->startScale = {0.25f, 0.25f, 0.25f};
  tween->setStartValueOnInit = true;
  // Filling in the fields changes nothing yet. The jump to 0.25 comes with activation, without a
  // call to Execute.
  EXPECT_EQ(target->GetTransform().LocalScale(), Vector3(1.0f));
  holder->SetActive(true);
  EXPECT_EQ(target->GetTransform().LocalScale(), Vector3(0.25f));
}

TEST_F(ObjectActionsTest, SoundStepsGoThroughTheAudioService) {
  // One step is run three times: with Play on it plays, with Play off it stops the same name, and
  // with Play on but an empty name it stops too. That gives one entry in played and two in
  // stopped.
  auto step = Step<VisualFlow::Audio::PlayAudioByService>("music");
  step->nameMusic = "BgMusic";
  step->Play = true;
  (void)step->Execute({});
  step->Play = false;
  (void)step->Execute({});
  step->nameMusic.clear();
  step->Play = true;
  (void)step->Execute({});
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"BgMusic"}));
  EXPECT_EQ(Audio().stopped, (std::vector<std::string>{"BgMusic", ""})) << "no name turns into a stop";

  // The plain component, as template events call it.
  auto sound = Node("sound")->AddComponent<VisualFlow::Audio::PlaySound>();
  sound->nameSound = "SFX_Correct";
  auto& registry = Engine::TypeRegistry::Instance();
  // The registry finds the method by its name as text, so renaming the method without its
  // registration breaks this call.
  EXPECT_TRUE(registry.Call(*sound, "PlaySoundCorrect"));
  EXPECT_TRUE(registry.Call(*sound, "StopSound"));
  EXPECT_EQ(Audio().played.back(), "SFX_Correct");
  EXPECT_EQ(Audio().stopped.back(), "SFX_Correct");

  // The step ran with the service earlier and still fails now, so it looks the service up on each
  // run instead of keeping it. The step reports the loss through its task, while the plain
  // component throws straight at its caller.
  Kel::Services::ServiceLocator::RemoveService<VisualFlow::Services::IAudioService>();
  EXPECT_TRUE(step->Execute({}).IsFaulted());
  EXPECT_THROW(sound->PlaySoundCorrect(), Engine::NullReferenceException);
}

TEST_F(ObjectActionsTest, PlayAudioStartsTheClipOnItsSourceAndIsQuietWithout) {
  auto clip = Engine::AudioClip::Create("beep", std::vector<float>(800, 0.25f), 1, 8000);
  auto source = Node("speaker")->AddComponent<Engine::AudioSource>();
  auto step = Step<VisualFlow::Audio::PlayAudio>("play");
  step->audioClip = clip;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "no source: nothing, and done";
  // The same step is run again with a source, so the first run without one must leave it usable.
  step->audioSource = source;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "does not wait for the sound";
  EXPECT_EQ(source->Clip(), clip);
  EXPECT_TRUE(source->IsPlaying());
}

class BubbleChatTest : public ObjectActionsTest {
 protected:
  void SetUp() override {
    ObjectActionsTest::SetUp();
    // The fixture keeps its own pointer next to the registered one, so a test can change the texts
    // after registration.
    localization_ = std::make_shared<TableLocalization>();
    Kel::Services::ServiceLocator::Register<Kel::Localization::ILocalizationService>(localization_);
    bubble_ = Node("bubble")->AddComponent<Engine::Text>();
    chat_ = Step<VisualFlow::Chat::BubbleChat>("chat");
    chat_->chatText = bubble_;
    chat_->dialogId = "line";
  }

  // Text shown after each 10 ms frame until the step ends.
  std::vector<std::string> Type(const std::string& text, Engine::Task<>* run = nullptr) {
    localization_->texts["line"] = text;
    // Leftover text, so that a run that fails to clear the bubble at its start is noticed.
    bubble_->SetText("old");
    auto started = chat_->Execute({});
    // The first entry is taken before a frame passes. So shown[n] is the text after n frames, or n
    // x 10 ms, and shown.size() - 1 is the number of frames the step took.
    std::vector<std::string> shown{bubble_->GetText()};
    // Stops after 200 frames, 2 s of typing, so a step that never ends fails its test instead of
    // hanging it.
    for (int frame = 0; frame < 200 && !started.IsCompleted(); ++frame) {
      StepFrames(1, kStep);
      shown.push_back(bubble_->GetText());
    }
    // Lets a caller see how the step ended; it stays null where only the text matters.
    if (run) *run = started;
    return shown;
  }

  // A third of the 30 ms delay per unit, so changes in the bubble fall on indexes that are
  // multiples of 3.
  static constexpr float kStep = 0.01f;
  std::shared_ptr<TableLocalization> localization_;
  Ref<Engine::Text> bubble_;
  Ref<VisualFlow::Chat::BubbleChat> chat_;
};

TEST_F(BubbleChatTest, TenUnitsTakeAbout300MillisecondsOfGameTime) {
  Engine::Task<> run;
  const auto shown = Type("0123456789", &run);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  // Ten units with 30 ms each. Digit n appears at frame 3 x n, so the last one is there at frame
  // 27, and its own delay still runs before the step ends at frame 30.
  EXPECT_EQ(shown.size() - 1, 30u) << "30 frames of 10 ms";
  EXPECT_EQ(shown.front(), "0") << "the first character at once, on an empty bubble";
  EXPECT_EQ(shown[3], "01") << "one more each 30 ms";
  EXPECT_EQ(shown[27], "0123456789");
  EXPECT_EQ(shown.back(), "0123456789");

  // No units means no delays: the task is complete before the loop starts, so the first entry is
  // the only one, and "old" is gone.
  EXPECT_TRUE(Type("").size() == 1 && bubble_->GetText().empty()) << "empty text: at once, empty bubble";
}

TEST_F(BubbleChatTest, APairOfSurrogatesCountsTwiceButShowsWhole) {
  // "a", U+1F600 (two 16-bit units), "b": four delays; the emoji appears whole with its second unit.
  const std::string emoji = "\xF0\x9F\x98\x80";
  Engine::Task<> run;
  const auto shown = Type("a" + emoji + "b", &run);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  // Four units of three frames each, although only three characters can be seen.
  EXPECT_EQ(shown.size() - 1, 12u);
  EXPECT_EQ(shown[0], "a");
  EXPECT_EQ(shown[3], "a") << "the first half shows nothing";
  EXPECT_EQ(shown[6], "a" + emoji);
  EXPECT_EQ(shown[9], "a" + emoji + "b");

  // Malformed bytes type as U+FFFD each, never as a broken sequence.
  EXPECT_EQ(VisualFlow::Chat::TypingSteps("x\xF0\x9F"),
            (std::vector<std::string>{"x", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}));
  // These three bytes would encode U+D800, which UTF-8 does not allow, so each byte becomes a
  // replacement character of its own.
  EXPECT_EQ(VisualFlow::Chat::TypingSteps("\xED\xA0\x80").size(), 3u) << "an encoded lone surrogate is malformed";
}

TEST_F(BubbleChatTest, ACancellationPassesUpAndKeepsWhatWasTyped) {
  localization_->texts["line"] = "hello";
  CancellationTokenSource source;
  auto run = chat_->Execute(source.Token());
  // At 40 ms, "h" has been there from the start and "e" since 30 ms; the next letter is not due
  // before 60 ms.
  StepFrames(4, kStep);
  source.Cancel();
  // One more frame gives the pending delay a chance to notice the cancellation. At 50 ms it is
  // still too early for a third letter, so "he" is certain.
  StepFrames(1, kStep);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(bubble_->GetText(), "he");

  // The text is looked up on each run, so a chat that worked before faults once the service is
  // gone.
  Kel::Services::ServiceLocator::RemoveService<Kel::Localization::ILocalizationService>();
  EXPECT_TRUE(chat_->Execute({}).IsFaulted());
}

TEST_F(ObjectActionsTest, TheStepsComeFromALevelTemplate) {
  // References are written as ids: "target" names the first child, both as a single field and as
  // an element of the gos list. Some steps lack fields that they need to run, which does no harm
  // because this test only builds them.
  constexpr const char* kLevel = R"({
    "name": "Level",
    "children": [
      {"name": "Target", "id": "target"},
      {"name": "Steps", "components": [
        {"type": "VisualFlow.SceneObjects.TweenScale", "fields": {"target": "target", "ease": "OutBack",
          "duration": 0.5, "endScale": [2, 2, 2]}},
        {"type": "VisualFlow.Actions.SetActiveMultipleSceneObjects", "fields": {"gos": ["target"], "active": true}},
        {"type": "VisualFlow.SceneObjects.SetRotation", "fields": {"target": "target", "rotation": [0, 0, 45]}},
        {"type": "VisualFlow.Audio.PlayAudioByService", "fields": {"nameMusic": "BgMusic", "Play": true}},
        {"type": "VisualFlow.Audio.PlaySound", "fields": {"nameSound": "SFX_Pop"}},
        {"type": "VisualFlow.Chat.BubbleChat", "fields": {"dialogId": "hello"}},
        {"type": "VisualFlow.SceneObjects.SpawnTemplate"},
        {"type": "VisualFlow.SceneObjects.CopyPosition", "fields": {"dest": "target", "source": "target"}}]}
    ]
  })";
  std::string error;
  auto level = Engine::Template::Parse(Engine::Json::parse(kLevel), "level.json", error);
  ASSERT_TRUE(level) << error;
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);
  auto tween = root->GetComponentInChildren<TweenScale>();
  ASSERT_TRUE(tween);
  // The ease is given by name in the template and must arrive as the enum value.
  EXPECT_EQ(tween->ease, Engine::Ease::OutBack);
  EXPECT_EQ(tween->endScale, Vector3(2.0f));
  // A size of 1 shows that the list field was read; the other checks cover an enum, a vector and
  // plain strings.
  EXPECT_EQ(root->GetComponentInChildren<SetActiveMultipleSceneObjects>()->gos.size(), 1u);
  EXPECT_EQ(root->GetComponentInChildren<VisualFlow::Audio::PlayAudioByService>()->nameMusic, "BgMusic");
  EXPECT_EQ(root->GetComponentInChildren<VisualFlow::Chat::BubbleChat>()->dialogId, "hello");
}

}  // namespace
