/*
 * Checks templates from JSON text to live objects and back: parsing, instantiation, cloning,
 * writing out, refusal of bad files, caching and access by name. Tests either parse text directly
 * or write files into the temporary content root and load them by path. Instantiate then builds
 * the tree and runs creation callbacks, which the tests compare through Take. A refused file gives
 * a null template and a log line with the file and the place in it, and leaves the scene
 * untouched.
 */
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/engine/templates/content_fixture.hpp"

namespace ContentTests {
namespace {

using namespace Engine;
using Seq = std::vector<std::string>;

// The ids "child" and "probe" are used before the objects that define them, so references can be
// resolved only once the whole tree is known. "child" serves three ways: as an object for target,
// as its Everything for peer, and as its Probe for the Hit call. Type names appear both in full
// and in short form.
const char* kEverything = R"({
  "name": "Hero", "id": "hero", "tag": "Player", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "Tests.Everything", "id": "all", "fields": {
      "count": -7, "big": 9000000000, "speed": 2.5, "precise": 0.125, "flag": true, "label": "hello",
      "mood": "Angry", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 0, 90],
      "tint": [0.5, 0.25, 1, 1], "numbers": [3, 1, 2],
      "spawns": [{"label": "a", "offset": [1, 1], "marker": "child"}, {"label": "b"}],
      "settings": "data/settings", "target": "child", "peer": "child", "kind": "Probe",
      "onFire": [{"target": "probe", "method": "Add", "arg": 5}, {"target": "child", "method": "Hit"}]
    }}
  ],
  "children": [
    {"name": "Child", "id": "child", "active": false,
     "components": [{"type": "Everything"}, {"type": "Tests.Probe", "id": "probe", "fields": {"tag": "c"}}]},
    {"name": "Panel", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
     "anchoredPosition": [5, 6], "sizeDelta": [-10, -20]}}
  ]
})";

class TemplateTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // kEverything refers to this asset, and a reference to a missing asset makes the whole
    // template fail.
    Write("data/settings.json", R"({"type": "Tests.Settings", "fields": {"moves": 20, "title": "Forest"}})");
  }
  // The check here does not stop the test, so callers must still assert on the pointer before
  // using it.
  std::shared_ptr<Template> Parse(const std::string& text, const std::string& file = "t.json") {
    std::string error;
    auto t = Template::Parse(Json::parse(text), file, error);
    EXPECT_TRUE(t) << error;
    return t;
  }
};

TEST_F(TemplateTest, EveryFieldKindSurvivesTemplateObjectTemplate) {
  auto t = Parse(kEverything);
  ASSERT_TRUE(t);
  auto hero = Instantiate(*t);
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->Name(), "Hero(Clone)");
  EXPECT_EQ(hero->Tag(), "Player");
  EXPECT_EQ(hero->Layer(), 3);
  EXPECT_EQ(hero->GetTransform().LocalPosition(), Vector3(1, 2, 3));
  // The angle passes through a quaternion and back, so it is compared with a tolerance.
  EXPECT_NEAR(hero->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
  auto all = hero->GetComponent<Everything>();
  ASSERT_TRUE(all);
  auto child = hero->GetTransform().GetChild(0).GetSceneObject().SelfRef();
  EXPECT_FALSE(child->ActiveSelf());
  EXPECT_EQ(all->count, -7);
  // Nine billion does not fit in 32 bits, so a reader that narrowed the number on its way would
  // show here.
  EXPECT_EQ(all->big, 9000000000LL);
  EXPECT_FLOAT_EQ(all->speed, 2.5f);
  EXPECT_DOUBLE_EQ(all->precise, 0.125);
  EXPECT_TRUE(all->flag);
  EXPECT_EQ(all->label, "hello");
  EXPECT_EQ(all->mood, Mood::Angry);
  EXPECT_EQ(all->v4, Vector4(1, 2, 3, 4));
  // The file gives the rotation as three angles in degrees, while the field holds a quaternion.
  EXPECT_TRUE(Quat::Approximately(all->turn, Quat::Euler(0, 0, 90)));
  EXPECT_EQ(all->tint, Vector4(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(all->numbers, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(all->spawns.size(), 2u);
  EXPECT_EQ(all->spawns[0].offset, Vector2(1, 1));
  EXPECT_TRUE(all->spawns[0].marker == child);
  // The second spawn in the data leaves out its marker, so the reference keeps its empty default.
  EXPECT_FALSE(all->spawns[1].marker);
  ASSERT_TRUE(all->settings);
  EXPECT_EQ(all->settings->moves, 20);
  EXPECT_TRUE(all->target == child);
  EXPECT_TRUE(all->peer == child->GetComponent<Everything>());
  EXPECT_EQ(all->kind.Resolve(), TypeRegistry::Instance().Find<Probe>());
  // Casting to a reference throws if the child has a plain Transform, so the test fails here when
  // "rectTransform" is not honoured.
  auto& panel = dynamic_cast<RectTransform&>(hero->GetTransform().GetChild(1));
  EXPECT_EQ(panel.AnchorMax(), Vector2(1, 1));
  EXPECT_EQ(panel.SizeDelta(), Vector2(-10, -20));

  // The event calls its template targets (the probe sits on an inactive child: calls still go).
  all->onFire.Invoke();
  // Add contributes 5 and Hit 1, which shows that both calls reached the same probe.
  EXPECT_EQ(child->GetComponent<Probe>()->hits, 6);

  // Written back and read again, the tree writes identically.
  auto written = SerializeTree(*hero);
  // Enums and assets must be written as names and paths, the form the reader accepts.
  EXPECT_EQ(written["components"][0]["fields"]["mood"], "Angry");
  EXPECT_EQ(written["components"][0]["fields"]["settings"], "data/settings");
  auto again = Parse(written.dump());
  ASSERT_TRUE(again);
  auto copy = Instantiate(*again);
  ASSERT_TRUE(copy);
  auto rewritten = SerializeTree(*copy);
  // Every instantiation appends "(Clone)" to the root's name, so the second tree's name is one
  // suffix longer. Both are set alike so that the dumps can be compared whole.
  written["name"] = "x";
  rewritten["name"] = "x";
  EXPECT_EQ(written.dump(), rewritten.dump());
  auto copyAll = copy->GetComponent<Everything>();
  // The reference must lead into the new tree, not back to the hero it was written from.
  EXPECT_TRUE(copyAll->peer == copy->GetTransform().GetChild(0).GetSceneObject().GetComponent<Everything>());
  EXPECT_EQ(copyAll->big, 9000000000LL);
}

TEST_F(TemplateTest, CloneRemapsReferencesInsideAndKeepsOutside) {
  auto outside = SceneObject::Create("Outside");
  auto root = SceneObject::Create("Root");
  auto inner = SceneObject::Create("Inner", &root->GetTransform());
  auto probe = inner->AddComponent<Probe>();
  auto holder = root->AddComponent<Holder>();
  holder->inside = inner;
  holder->outside = outside;
  holder->probe = probe;
  // A template call is part of the component's data and is cloned with its target remapped; the
  // listener added next exists only on this instance.
  holder->onUse.AddTemplateCall({probe, "Hit", {}});
  holder->onUse.AddListener([] { Calls().push_back("runtime"); });
  // Discards the callbacks logged while building the original, so the next Take shows only those
  // of the copy.
  Take();

  auto copy = Instantiate(root);
  ASSERT_TRUE(copy);
  // Start is absent because it waits for the next frame step.
  EXPECT_EQ(Take(), (Seq{"p:Awake", "p:OnEnable"}));  // inside the call
  auto copyHolder = copy->GetComponent<Holder>();
  auto copyInner = copy->GetTransform().GetChild(0).GetSceneObject().SelfRef();
  EXPECT_TRUE(copyHolder->inside == copyInner);
  EXPECT_TRUE(copyHolder->probe == copyInner->GetComponent<Probe>());
  EXPECT_TRUE(copyHolder->outside == outside);
  copyHolder->onUse.Invoke();
  EXPECT_EQ(copyInner->GetComponent<Probe>()->hits, 1);
  // The original's probe stays at 0, so the copied call goes to the copied probe and not to its
  // old target.
  EXPECT_EQ(probe->hits, 0);
  EXPECT_EQ(Take(), (Seq{"p:Hit"}));  // run-time listeners stay with the original

  // Under a parent, keeping the world pose or the local pose.
  root->GetTransform().SetPosition({5, 0, 0});
  auto parent = SceneObject::Create("Parent");
  parent->GetTransform().SetPosition({1, 0, 0});
  // Root stands at x = 5 and the parent at x = 1. Keeping the world pose leaves 5; keeping the
  // local pose puts the copy at 1 + 5 = 6.
  EXPECT_EQ(Instantiate(root, &parent->GetTransform(), true)->GetTransform().Position(), Vector3(5, 0, 0));
  EXPECT_EQ(Instantiate(root, &parent->GetTransform(), false)->GetTransform().Position(), Vector3(6, 0, 0));
  EXPECT_EQ(Instantiate(root, Vector3(0, 7, 0), Quat::Identity())->GetTransform().Position(), Vector3(0, 7, 0));
}

TEST_F(TemplateTest, CopiesRunCreationCallbacksDepthFirstInsideTheCall) {
  auto t = Parse(R"({"name": "A", "components": [{"type": "Tests.Probe", "fields": {"tag": "a"}}],
    "children": [{"name": "B", "components": [{"type": "Tests.Probe", "fields": {"tag": "b"}}],
                  "children": [{"name": "C", "components": [{"type": "Tests.Probe", "enabled": false, "fields": {"tag": "c"}}]}]},
                 {"name": "D", "components": [{"type": "Tests.Probe", "fields": {"tag": "d"}}]}]})");
  ASSERT_TRUE(t);
  auto a = Instantiate(*t);
  // Each object is woken and enabled before its children are visited, and B's subtree is finished
  // before D. The disabled probe on C still gets Awake, but no OnEnable now and no Start later.
  EXPECT_EQ(Take(), (Seq{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake", "d:Awake", "d:OnEnable"}));
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"a:Start", "b:Start", "d:Start"}));
  // A template switched off makes inactive copies: nothing runs until they are switched on.
  t->SetActive(false);
  auto off = Instantiate(*t);
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_TRUE(Take().empty());
}

TEST_F(TemplateTest, StrictLoadNamesFileAndPathAndSpawnsNothing) {
  struct Case {
    std::string text;
    // Need only be a part of the logged message; some cases spell out the file and full path,
    // others just the end.
    std::string error;
  };
  // Places are given as slash-separated keys with indexes from zero, so /children/1/components/1
  // is the second component of the second child. The range cases lie just beyond the largest
  // float, about 3.4e38: 3.5e38 and 1e39 are valid JSON numbers but cannot be stored.
  const std::vector<Case> cases = {
      {R"({"name": "x", "components": [{"type": "Nope"}]})", "bad.json: /components/0/type: unknown type 'Nope'"},
      {R"({"components": [{"type": "Tests.Probe", "fields": {"speed": 1}}]})",
       "bad.json: /components/0/fields/speed: unknown field 'speed' of Tests.Probe"},
      {R"({"children": [{}, {"components": [{"type": "Tests.Probe"}, {"type": "Tests.Everything", "fields": {"speed": "fast"}}]}]})",
       "bad.json: /children/1/components/1/fields/speed: expected a number"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"count": 1.5}}]})",
       "/components/0/fields/count: expected an integer"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"mood": "Happy"}}]})",
       "unknown value 'Happy' of enum Tests.Mood"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"v3": [1, 2]}}]})", "/fields/v3: expected a Vector3"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"numbers": [1, "2"]}}]})",
       "/fields/numbers/1: expected an integer"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"target": "ghost"}}]})",
       "/fields/target: unknown local id 'ghost'"},
      {R"({"id": "r", "components": [{"type": "Tests.Probe"}], "children": [{"components": [{"type": "Tests.Everything", "fields": {"peer": "r"}}]}]})",
       "/fields/peer: object 'r' has no component of type Tests.Everything"},
      {R"({"id": "r", "components": [{"type": "Tests.Everything", "fields": {"spawns": [{"marker": "r", "size": 2}]}}]})",
       "/fields/spawns/0/size: unknown field 'size' of Tests.SpawnPoint"},
      {R"({"id": "r", "components": [{"type": "Tests.Everything", "fields": {"onFire": [{"target": "r", "method": "Jump"}]}}]})",
       "/fields/onFire/0/target: 'r' has no registered method 'Jump'"},
      {R"({"components": [{"type": "Tests.Probe", "id": "p"}, {"type": "Tests.Everything", "fields": {"onFire": [{"target": "p", "method": "Add", "arg": "x"}]}}]})",
       "/fields/onFire/0/arg: expected an integer"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"settings": "../outside"}}]})", "has a '..' step"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"settings": "data/missing"}}]})",
       "/fields/settings: no asset at 'data/missing'"},
      {R"({"id": "a", "children": [{"id": "a"}]})", "/children/0/id: duplicate local id 'a'"},
      {R"({"name": "x", "colour": 1})", "bad.json: /colour: unknown key of an object"},
      {R"({"components": [{"type": "Engine.Component"}]})", "cannot be created from data"},
      {R"({"components": [{"type": "Tests.Settings"}]})", "is not a component"},
      {R"({"name": "x", "components": [)", "bad.json: malformed JSON"},
      {R"(42)", "bad.json: /: expected an object tree"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"speed": 1e39}}]})",
       "/fields/speed: number out of the range of a float"},
      {R"({"components": [{"type": "Tests.Everything", "fields": {"v3": [0, -1e39, 0]}}]})",
       "/fields/v3/1: number out of the range of a float"},
      {R"({"transform": {"position": [3.5e38, 0, 0]}})", "/transform/position/0: number out of the range of a float"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.text);
    // Templates are cached by path, so each case gets a folder of its own, while the shared file
    // name lets the expected texts all say bad.json.
    const std::string file = "case" + std::to_string(i) + "/bad.json";
    Write(file, c.text);
    // Without this, a message from an earlier case could satisfy the check below.
    LogCapture().Clear();
    auto roots = Scene::Active().RootCount();
    EXPECT_EQ(Template::Load(file), nullptr);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, c.error))
        << (LogCapture().Entries().empty() ? "" : LogCapture().Entries().back().message);
    // An unchanged root count shows that a refused file leaves no half-built tree in the scene.
    EXPECT_EQ(Scene::Active().RootCount(), roots);
    EXPECT_TRUE(Take().empty());  // no component was ever woken
  }
}

// Loading a template with this component also loads the template it refers to, which is what makes
// a cycle between files possible.
class Spawner : public Engine::Component {
 public:
  Engine::AssetRef<Engine::Template> prefab;
};

// A template whose fields lead back to itself would load forever: refused, naming the chain.
TEST_F(TemplateTest, TemplatesThatReferToThemselvesAreRefused) {
  TypeRegistry::Instance().Register<Spawner>("Tests.Spawner").Base<Component>().Field("prefab", &Spawner::prefab);
  auto spawner = [](const char* prefab) {
    return std::string(R"({"components": [{"type": "Tests.Spawner", "fields": {"prefab": ")") + prefab + R"("}}]})";
  };
  Write("self.json", spawner("self"));
  // The two files name each other once with the extension and once without. The loader must bring
  // both spellings to one path, or it would not recognise b.json when it comes round again.
  Write("b.json", spawner("c.json"));
  Write("c.json", spawner("b"));
  Write("leaf.json", R"({"name": "Leaf"})");
  Write("uses_leaf.json", spawner("leaf"));
  EXPECT_EQ(Template::Load("self"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "'self.json' refers to itself (self.json -> self.json)"));
  EXPECT_EQ(Template::Load("b"), nullptr);
  // The chain begins at the file that was asked for and ends where that file reappears.
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "'b.json' refers to itself (b.json -> c.json -> b.json)"));
  // A template met twice without a cycle is fine, and a failed load leaves nothing in progress.
  ASSERT_TRUE(Template::Load("uses_leaf"));
  ASSERT_TRUE(Template::Load("leaf"));
  // Asking again gives the same refusal, so the earlier failure was not cached as a usable
  // template.
  EXPECT_EQ(Template::Load("self"), nullptr);
}

// Nesting is bounded before the tree is copied, compiled or built, so a hostile file cannot
// overflow the stack.
TEST_F(TemplateTest, TemplatesNestedTooDeeplyAreRefusedNamingTheFile) {
  // Every level opens one object and one list, and the innermost object adds one more: nested(n)
  // is 2n + 1 deep. So 255 gives 511, which fits the limit of 512, while 256 would give 513.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
  };
  Write("deep.json", nested(100'000));
  EXPECT_EQ(Template::Load("deep"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "deep.json: nested deeper than 512 levels"));
  // Here the depth sits inside a field's value and not in children, so the limit must count lists
  // and objects wherever they occur.
  Write("list.json", R"({"components": [{"type": "Tests.Everything", "fields": {"numbers": )" +
                         std::string(100'000, '[') + std::string(100'000, ']') + "}}]}");
  EXPECT_EQ(Template::Load("list"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "list.json: nested deeper than 512 levels"));

  Write("fits.json", nested(255));  // 511 levels of objects and lists
  auto fits = Template::Load("fits");
  ASSERT_TRUE(fits);
  auto copy = Instantiate(*fits);
  ASSERT_TRUE(copy);
  int depth = 0;
  // Follows the first child down to the innermost object, counting one step for each of the 255
  // generated levels.
  for (Transform* t = &copy->GetTransform(); t->ChildCount() > 0; t = &t->GetChild(0)) ++depth;
  EXPECT_EQ(depth, 255);
}

TEST_F(TemplateTest, LoadedTemplatesAreCachedByPath) {
  Write("levels/one.json", R"({"name": "One"})");
  auto a = Template::Load("levels/one");
  auto b = Template::Load("levels/one");
  ASSERT_TRUE(a);
  // The pointers are compared, so both loads must return the same template object, not two equal
  // ones. SetActive on a loaded template is therefore seen by everyone holding that path.
  EXPECT_EQ(a, b);
  EXPECT_EQ(Assets::TestTable().Loads("levels/one"), 1);
  EXPECT_EQ(Instantiate(*a)->Name(), "One(Clone)");
}

TEST_F(TemplateTest, ByNameFieldAccessAndCreation) {
  auto& r = TypeRegistry::Instance();
  // The short name is enough to find Tests.Probe.
  auto made = r.Create("Probe");
  ASSERT_TRUE(made);
  EXPECT_TRUE(r.SetField<int>(*made, "hits", 4));
  EXPECT_EQ(*r.FieldAddress<int>(*made, "hits"), 4);
  // The requested type must match the registered one; an int field asked for as float gives null
  // instead of a pointer to misread bytes.
  EXPECT_EQ(r.FieldAddress<float>(*made, "hits"), nullptr);  // wrong type
  std::string error;
  // ReadField takes JSON and reports a mismatch by returning false with the field's name in the
  // error text; it does not throw.
  EXPECT_FALSE(r.ReadField(*made, "hits", Json("x"), error));
  EXPECT_NE(error.find("hits: expected an integer"), std::string::npos) << error;
  // Names that cannot be created, such as the component base or an unregistered type, give null,
  // so callers must check the result.
  EXPECT_EQ(r.Create("Engine.Component"), nullptr);
  EXPECT_EQ(r.Create("std.string"), nullptr);
}

}  // namespace
}  // namespace ContentTests
