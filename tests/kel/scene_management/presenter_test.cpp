/*
 * Exercises screen presenters, their views and the scene presenter that holds them, mostly by
 * comparing a shared call log with the expected order of calls. The test views and presenters
 * write an entry for the hooks they override, and Take returns the log and empties it, so each
 * comparison covers what happened since the previous Take. A test first builds views and
 * presenters on scene objects, then fills in addViews and pendingChildren, and then initialises
 * the presenter, directly or by adding it to the scene presenter.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas.hpp"
#include "tests/kel/scene_management/scene_doubles.hpp"

namespace SceneTests {
namespace {

using Engine::LogLevel;
using Kel::UI::BaseView;
using Kel::UI::BaseViewPresenter;

// The entry is written before the base runs, so the log shows that the call arrived, whatever the
// base then does with it.
class HomeView : public BaseView {
 public:
  void Show() override {
    Call("HomeView:Show");
    BaseView::Show();
  }
  void Hide() override {
    Call("HomeView:Hide");
    BaseView::Hide();
  }
};
// Adds nothing but a run-time class of its own. It inherits the logging, so showing it is recorded
// as HomeView:Show.
class SpecialHomeView : public HomeView {};
class ExtraView : public BaseView {
 public:
  void Show() override {
    Call("ExtraView:Show");
    BaseView::Show();
  }
  void Hide() override {
    Call("ExtraView:Hide");
    BaseView::Hide();
  }
};

// A screen presenter the way the game writes one: its views and children are set up by the test.
class ScreenPresenter : public BaseViewPresenter {
 public:
  // The name prefixes the log entries, which keeps several presenters of this one class apart in
  // the same log.
  ScreenPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scene, const Engine::Ref<Engine::Transform>& root,
                  std::string name)
      : BaseViewPresenter(scene, root), name_(std::move(name)) {}
  // Read when the presenter is initialised, so it has to be set before that.
  std::function<void(ScreenPresenter&)> addViews;
  // Each child comes with its starting flag. A true one is shown along with its parent; a false
  // one stays hidden then, yet is still initialised and exited with the parent.
  std::vector<std::pair<std::shared_ptr<BaseViewPresenter>, bool>> pendingChildren;
  std::vector<Kel::Localization::SystemLanguage> languages;

  using BaseViewPresenter::AddView;
  using BaseViewPresenter::DestroyPresenter;
  using BaseViewPresenter::GetLocalizedString;

 protected:
  void AddViews() override {
    Call(name_ + ":AddViews");
    // Calling an empty std::function throws, and presenters without views leave it unset.
    if (addViews) addViews(*this);
  }
  void AddChildren() override {
    for (auto& [child, starting] : pendingChildren) AddChild(child, starting);
  }
  void OnShow() override { Call(name_ + ":OnShow"); }
  void OnHide() override { Call(name_ + ":OnHide"); }
  void OnExecute() override { Call(name_ + ":OnExecute"); }
  void OnExit() override { Call(name_ + ":OnExit"); }
  void AfterAllChildrenShown() override { Call(name_ + ":AfterAllChildrenShown"); }
  void Focus() override { Call(name_ + ":Focus"); }
  // Kept in a list of its own instead of the call log, so language changes do not disturb the
  // comparisons of call order.
  void OnLocalizing(Kel::Localization::SystemLanguage language) override { languages.push_back(language); }

 private:
  std::string name_;
};
// No test creates one. It is a class to search for that the lookups must miss, although it derives
// from a class that is present.
class OtherPresenter : public ScreenPresenter {
 public:
  using ScreenPresenter::ScreenPresenter;
};

// Starts each test with a scene presenter that its controller has already initialised, and with an
// empty log.
class PresenterTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Engine::TypeRegistry::Instance().Register<HomeView>("Tests.HomeView").Base<BaseView>();
    // No GameContext runs here to register the services, so the fixture does it. This must follow
    // SceneTest::SetUp, which clears the locator and makes the fakes.
    Kel::Services::ServiceLocator::Register<Kel::Localization::ILocalizationService>(Services::localization);
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(Services::pool);
    auto canvas = Engine::SceneObject::CreateUI("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    scene = canvas->AddComponent<GamePresenter>();
    auto controllerObject = Engine::SceneObject::Create("Controller");
    controller = controllerObject->AddComponent<GameScene>();
    // Has to be set before Enter, which initialises the presenter found here.
    controller->_scenePresenter = scene;
    controller->Enter();  // initialises the presenter
    // Throws away the entries Enter produced, so a test's first Take holds its own calls alone.
    Take();
  }
  // Builds the view but registers it with no presenter; AddView later finds it by class and
  // instanceId. The canvas is needed because a view without one ignores Show.
  template <class V>
  Engine::Ref<V> MakeView(const std::string& name, Engine::Transform& parent, const std::string& id = "default") {
    auto go = Engine::SceneObject::CreateUI(name, &parent, true);
    go->AddComponent<Engine::Canvas>();
    auto view = go->AddComponent<V>();
    view->instanceId = id;
    return view;
  }
  // The result is not initialised yet. Pass rootOut when the presenter needs views: they must be
  // placed under its root for AddView to find them.
  std::shared_ptr<ScreenPresenter> MakePresenter(const std::string& name,
                                                 Engine::Ref<Engine::SceneObject>* rootOut = nullptr) {
    auto root = Engine::SceneObject::CreateUI(name + "Root", &scene->GetTransform(), true);
    if (rootOut) *rootOut = root;
    return std::make_shared<ScreenPresenter>(scene, root->TransformRef(), name);
  }
  Engine::Ref<GamePresenter> scene;
  Engine::Ref<GameScene> controller;
};

TEST_F(PresenterTest, ShowShowsStartingPartsHideHidesAllAndLocalizationHoldsOnce) {
  Engine::Ref<Engine::SceneObject> root;
  auto home = MakePresenter("home", &root);
  auto child = MakePresenter("child");
  auto hidden = MakePresenter("hidden");
  MakeView<HomeView>("Home", root->GetTransform());
  MakeView<ExtraView>("Extra", root->GetTransform());
  home->addViews = [](ScreenPresenter& p) {
    p.AddView<HomeView>();
    // The false flag keeps this view out of Show, so the log below has HomeView:Show but no
    // ExtraView:Show.
    p.AddView<ExtraView>("default", false);
  };
  home->pendingChildren = {{child, true}, {hidden, false}};
  // Adding to the scene presenter initialises the whole tree at once, the parent before its
  // children, including the child that does not start shown.
  scene->AddViewPresenter(home);
  EXPECT_EQ(Take(), (std::vector<std::string>{"home:AddViews", "child:AddViews", "hidden:AddViews"}));
  EXPECT_FALSE(home->GetView<HomeView>()->GetSceneObject().ActiveSelf());  // views start hidden
  EXPECT_TRUE(child->IsChildPresenter());
  EXPECT_EQ(child->Parent(), home);
  // A presenter that has no parent gives itself as its parent.
  EXPECT_EQ(home->Parent(), home);

  // The second Show must change nothing: one set of log entries, one localization listener and one
  // language received.
  home->Show();
  home->Show();
  // The order is views, the presenter's own OnShow, its children, then AfterAllChildrenShown. The
  // child has no children and still gets that last call, ahead of its parent's.
  EXPECT_EQ(Take(), (std::vector<std::string>{"HomeView:Show", "home:OnShow", "child:OnShow",
                                              "child:AfterAllChildrenShown", "home:AfterAllChildrenShown"}));
  EXPECT_TRUE(home->GetView<HomeView>()->IsShowing());
  EXPECT_FALSE(hidden->IsShowing());
  EXPECT_EQ(Services::localization->Count(home.get()), 1u);
  // The fake service calls OnLocalizing as soon as a listener registers, so English is already
  // here before SetLanguage adds French.
  EXPECT_EQ(home->languages.size(), 1u);
  Services::localization->SetLanguage(Kel::Localization::SystemLanguage::French);
  EXPECT_EQ(home->languages.back(), Kel::Localization::SystemLanguage::French);

  home->Execute();
  EXPECT_EQ(Take(), (std::vector<std::string>{"home:OnExecute", "child:OnExecute"}));  // hidden child skipped

  home->Hide();
  // Hide reaches both views, even the one that was not shown, then the visible child, and the
  // presenter itself last. The hidden child gets no OnHide.
  EXPECT_EQ(Take(), (std::vector<std::string>{"HomeView:Hide", "ExtraView:Hide", "child:OnHide", "home:OnHide"}));
  EXPECT_EQ(Services::localization->Count(home.get()), 0u);
  // A hidden presenter passes the frame on to nobody, itself included.
  home->Execute();
  EXPECT_TRUE(Take().empty());

  home->Exit();
  // Unlike Execute and Hide, Exit also reaches the hidden child and works on a presenter that is
  // itself hidden.
  EXPECT_EQ(Take(), (std::vector<std::string>{"child:OnExit", "hidden:OnExit", "home:OnExit"}));
  // The fake answers with "T:" and the id, which shows that the text came from the service.
  EXPECT_EQ(home->GetLocalizedString("title"), "T:title");
}

TEST_F(PresenterTest, ViewRegistrationIsOnePerClassAndByRunTimeClass) {
  Engine::Ref<Engine::SceneObject> root;
  auto home = MakePresenter("home", &root);
  auto first = MakeView<HomeView>("First", root->GetTransform(), "default");
  auto second = MakeView<HomeView>("Second", root->GetTransform(), "alt");
  Engine::Ref<HomeView> got;
  // Both views are HomeViews, so the id decides: "alt" picks the second although the first was
  // made earlier.
  home->addViews = [&](ScreenPresenter& p) { got = p.AddView<HomeView>("alt"); };
  home->Inititalize();
  EXPECT_TRUE(got == second);
  // The class HomeView is already taken by the second view, so asking for another id returns that
  // one and logs an error instead of registering the first.
  EXPECT_TRUE(home->AddView<HomeView>("default") == second);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Duppicated view HomeView"));
  // Nothing of this class is under the presenter's root. The miss gives an empty Ref and an error
  // in the log.
  EXPECT_FALSE(home->AddView<ExtraView>());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "View does not exist ExtraView"));

  // A derived view is stored under its own class.
  Engine::Ref<Engine::SceneObject> otherRoot;
  auto other = MakePresenter("other", &otherRoot);
  MakeView<SpecialHomeView>("Special", otherRoot->GetTransform());
  other->addViews = [](ScreenPresenter& p) { p.AddView<HomeView>(); };
  other->Inititalize();
  // The search for a HomeView accepts the derived view, but registration uses its run-time class,
  // so asking for the base class finds nothing.
  EXPECT_FALSE(other->HasView<HomeView>());
  EXPECT_TRUE(other->HasView<SpecialHomeView>());

  // Views of a direct child are found, not those of a grandchild.
  auto parent = MakePresenter("parent");
  auto grand = MakePresenter("grand");
  parent->pendingChildren = {{home, true}};
  home->pendingChildren = {{grand, true}};
  parent->Inititalize();
  // The parent adds no views of its own, so this one comes from its child.
  EXPECT_TRUE(parent->GetView<HomeView>() == second);
  Engine::Ref<Engine::SceneObject> grandRoot;
  std::shared_ptr<OtherPresenter> typed;
  // The child is a plain ScreenPresenter, which must not be handed out as the derived class.
  EXPECT_FALSE(parent->TryGetChild<OtherPresenter>(typed));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Child does not exist OtherPresenter"));
  std::shared_ptr<ScreenPresenter> exact;
  EXPECT_TRUE(parent->TryGetChild<ScreenPresenter>(exact));
}

TEST_F(PresenterTest, ADerivedViewAddedTwiceUnderItsBaseIsRegisteredOnce) {
  Engine::Ref<Engine::SceneObject> root;
  auto presenter = MakePresenter("screen", &root);
  auto view = MakeView<SpecialHomeView>("Special", root->GetTransform());
  int showing = 0;
  view->OnShowing.Add([&] { ++showing; });
  Engine::Ref<HomeView> again;
  presenter->addViews = [&](ScreenPresenter& p) {
    p.AddView<HomeView>();
    // The view is registered as SpecialHomeView but requested as HomeView, so this repeat must be
    // recognised by the view found and not by the class asked for.
    again = p.AddView<HomeView>();
  };
  presenter->Inititalize();
  EXPECT_TRUE(again == view);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Duppicated view HomeView"));
  EXPECT_FALSE(presenter->HasView<HomeView>());
  EXPECT_TRUE(presenter->HasView<SpecialHomeView>());
  Take();
  presenter->Show();
  // A view registered twice would be shown twice, which the event count and the log count below
  // would both reveal.
  EXPECT_EQ(showing, 1);
  auto calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("HomeView:Show")), 1);
}

TEST_F(PresenterTest, ViewWithoutCanvasIgnoresShowAndHide) {
  auto go = Engine::SceneObject::CreateUI("Bare");
  auto view = go->AddComponent<ExtraView>();
  // Called by hand because no presenter adds this view.
  view->Initialize();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Canvas not found on view ExtraView"));
  view->Show();
  EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(PresenterTest, ScenePresenterLookupRemovalAndFanOut) {
  auto a = MakePresenter("a");
  auto b = MakePresenter("b");
  scene->AddViewPresenter(a);
  scene->AddViewPresenter(b, "second");
  // This presenter is already in, so the repeat is logged and refused, and the count stays at 2.
  scene->AddViewPresenter(a);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Duplicate adding view presenter "));
  EXPECT_EQ(scene->Presenters().size(), 2u);
  EXPECT_EQ(scene->GetViewPresenter<ScreenPresenter>("second"), b);
  EXPECT_TRUE(scene->HasViewPresenter<ScreenPresenter>());
  EXPECT_EQ(scene->GetViewPresenter<OtherPresenter>(), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "View presenter type not found "));
  // A class that is known but has no such id throws, whereas an unknown class, as above, gives
  // null and an error in the log.
  EXPECT_THROW(scene->GetViewPresenter<ScreenPresenter>("never"), std::out_of_range);

  a->Show();
  Take();
  // Showing the scene presenter sends nothing to its view presenters: a is already showing and b
  // stays hidden.
  scene->Show();
  EXPECT_TRUE(Take().empty());
  scene->Exit();  // hides only what is showing, exits all
  EXPECT_EQ(Take(), (std::vector<std::string>{"presenter:Exit", "a:OnHide", "a:OnExit", "b:OnExit"}));

  scene->RemoveViewPresenter(a);
  // Removing a drops the lookup for its class, so b is no longer found by class and id. It stays
  // in the list, though, and still receives Focus below without ever having been shown.
  EXPECT_FALSE(scene->HasViewPresenter<ScreenPresenter>("second"));
  EXPECT_EQ(scene->Presenters().size(), 1u);
  scene->Focus();
  EXPECT_EQ(Take(), (std::vector<std::string>{"presenter:Focus", "b:Focus"}));
}

TEST_F(PresenterTest, DynamicViewFillsThePresenterAsFirstChild) {
  // A sibling that is already there gives the check for index 0 a meaning.
  Engine::SceneObject::CreateUI("Existing", &scene->GetTransform(), true);
  std::string error;
  auto panel = Engine::Template::Parse(
      Engine::Json::parse(R"({"name": "Panel", "rectTransform": {"anchorMin": [0.2, 0.2], "sizeDelta": [40, 40]}})"),
      "panel.json", error);
  ASSERT_TRUE(panel) << error;
  auto rect = scene->AddViewDynamic(panel);
  ASSERT_TRUE(rect);
  EXPECT_EQ(&rect->Parent()->GetSceneObject(), &scene->GetSceneObject());
  EXPECT_EQ(rect->GetSiblingIndex(), 0);
  // Anchors from 0 to 1 with zero offsets cover the parent exactly, replacing the template's
  // anchor of 0.2 and its size of 40 by 40.
  EXPECT_EQ(rect->AnchorMin(), Engine::Vector2(0.0f));
  EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1.0f));
  EXPECT_EQ(rect->Pivot(), Engine::Vector2(0.5f));
  EXPECT_EQ(rect->OffsetMin(), Engine::Vector2(0.0f));
  EXPECT_EQ(rect->OffsetMax(), Engine::Vector2(0.0f));
}

TEST_F(PresenterTest, TypedAccessorsOfTheWrongClassAreNullNotABadCast) {
  auto go = Engine::SceneObject::Create("Wrong");
  auto menu = go->AddComponent<MenuScene>();
  auto otherCanvas = Engine::SceneObject::CreateUI("OtherCanvas");
  // A plain base presenter where MenuScene's typed accessor expects a GamePresenter.
  auto plain = otherCanvas->AddComponent<Kel::UI::BaseScenePresenter>();
  menu->_scenePresenter = plain;
  EXPECT_FALSE(menu->Context());  // before Initialize
  menu->Enter();
  EXPECT_FALSE(menu->ScenePresenter());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Scene presenter is not a "));
  // A GamePresenter initialised by a controller that is not a GameScene.
  scene->Initialize(*menu);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Scene controller is not a "));
  // The fixture had initialised this presenter with a GameScene; after the call with a MenuScene
  // the typed accessor gives null.
  EXPECT_FALSE(scene->SceneController());
}

TEST_F(PresenterTest, ControllerAssetRequestsCheckPathFirst) {
  // Both arguments are empty and the warning expected is about the path. The next call supplies a
  // path, which leaves the id to be reported.
  controller->RequestAsset<TestSettings>("", "");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "Asset has null path "));
  controller->RequestAsset<TestSettings>("", "settings/a");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "Asset has null id "));
  controller->Exit(false);
  controller->Execute();
  // The count rises in GamePresenter::Execute, so zero means that a controller that has exited no
  // longer passes the frame on.
  EXPECT_EQ(scene->executes, 0);
}

}  // namespace
}  // namespace SceneTests
