/*
 * Drives the UI event system with injected pointer states and checks which object is hit, which
 * handlers hear of it and in what order. The fixture fixes a 400 by 800 screen, so positions can
 * be worked out by hand, and its helpers build canvases and images on it. Hit queries answer
 * directly from the scene, while injected pointer states take effect when a frame is stepped,
 * which is why taps and drags alternate the two. Further tests cover canvas scaling, groups,
 * toggles, sliders and handlers that destroy the very objects their event is passing through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/support/clean_run.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

// Records every pointer event it receives, tagged with its object's name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // The log is borrowed, not owned. It must outlive any event this component may still receive;
  // several recorders can share one log, which then shows the order across objects.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  bool WantsFrameSteps() const override { return false; }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData& d) override { Add("click" + std::to_string(d.clickCount)); }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  // Logs the horizontal step since the last pointer position, cut to a whole number, so expected
  // entries can be written as plain text.
  void OnDrag(PointerEventData& d) override { Add("drag " + std::to_string(static_cast<int>(d.delta.x))); }
  void OnEndDrag(PointerEventData&) override { Add("end"); }

 private:
  void Add(const std::string& what) { log_->push_back(GetSceneObject().Name() + ":" + what); }
  std::vector<std::string>* log_;
};

class UIEventsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Starts from the current device facts and changes only the screen size, after the base set-up
    // has run. The coordinates in the tests below rely on these numbers.
    DeviceFacts facts = Application::Device();
    facts.screenWidth = 400;
    facts.screenHeight = 800;
    Application::SetDevice(facts);
  }

  static Ref<SceneObject> MakeCanvas(const std::string& name, int sortingOrder) {
    auto object = SceneObject::CreateUI(name);
    object->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    // Without a raycaster the canvas would draw but take no hits, so each canvas made here gets
    // one.
    object->AddComponent<GraphicRaycaster>();
    return object;
  }
  // An image of `size` pixels centred at `center` (screen pixels) under parent.
  static Ref<SceneObject> MakeImage(const std::string& name, const Ref<SceneObject>& parent, Vector2 center,
                                    Vector2 size) {
    auto object = SceneObject::CreateUI(name, &parent->GetTransform());
    auto& rect = static_cast<RectTransform&>(object->GetTransform());
    // With both anchors on the parent's lower-left corner, the position counts from that corner.
    // It equals screen pixels while the parent starts at the screen's origin. Under a smaller
    // parent it is an offset: a 50-pixel image centred on (100, 100) starts at (75, 75), so a
    // child at (25, 25) lands on (100, 100).
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
    object->AddComponent<Image>();
    return object;
  }
  static void Tap(Vector2 at) {
    // Press and release need a frame each, or the event system would see just the last state and
    // no press at all.
    EventSystem::InjectPointer(0, at, true);
    StepFrames(1);
    EventSystem::InjectPointer(0, at, false);
    StepFrames(1);
  }
  static std::string TopHit(Vector2 at) {
    // Hits come sorted with the topmost first. An empty name stands for no hit.
    auto hits = EventSystem::RaycastAll(at);
    return hits.empty() ? "" : hits.front().gameObject->Name();
  }
};

TEST_F(UIEventsTest, LaterSiblingAndHigherCanvasAreHitFirst) {
  auto low = MakeCanvas("low", 0);
  MakeImage("first", low, {200, 400}, {100, 100});
  auto second = MakeImage("second", low, {220, 400}, {100, 100});
  // The first image spans x from 150 to 250 and the second from 170 to 270. So 210 lies in both
  // and the order decides, while 155 lies in the first alone.
  EXPECT_EQ(TopHit({210, 400}), "second");
  EXPECT_EQ(TopHit({155, 400}), "first");
  EXPECT_EQ(TopHit({10, 10}), "");

  // Siblings are drawn in order, so moving the second image to the front of the list puts it
  // beneath the first.
  second->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(TopHit({210, 400}), "first");

  // A canvas with a higher sorting order wins even though it comes first in the hierarchy.
  auto high = MakeCanvas("high", 5);
  high->GetTransform().SetAsFirstSibling();
  MakeImage("top", high, {200, 400}, {20, 20});
  EXPECT_EQ(TopHit({200, 400}), "top");
  // Below the other canvas's order of 0, the small image loses although nothing in the hierarchy
  // has changed.
  high->GetComponent<Canvas>()->SetSortingOrder(-1);
  EXPECT_EQ(TopHit({200, 400}), "first");

  // Inactive objects, non-targets and canvases without an enabled raycaster take no hits.
  high->GetComponent<Canvas>()->SetSortingOrder(5);
  high->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_EQ(TopHit({200, 400}), "first");
  // With the high canvas out of play, each change here peels off one layer: first the upper image,
  // then the one under it, until nothing is left to hit.
  SceneObject::Find("first")->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(TopHit({200, 400}), "second");
  second->SetActive(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(Vector2(200, 400)));
}

// A graphic under levels that neither turn nor flatten is hit-tested without the rotations; it
// must answer as the general mapping does at the rect's very edges, under scaled and offset levels,
// with zeros of either sign, and under a turned level (which takes the general road).
TEST_F(UIEventsTest, GraphicHitsMatchTheGeneralMappingAtTheEdges) {
  auto canvas = MakeCanvas("c", 0);
  auto holder = SceneObject::CreateUI("holder", &canvas->GetTransform());
  auto image = MakeImage("i", holder, {100, 200}, {30, 50});
  auto& rect = static_cast<RectTransform&>(image->GetTransform());
  // Two answers to one question are compared below: the graphic's own raycast and the rect's
  // containment test, which serves as the reference. Both must agree on inside and outside,
  // whatever that answer is.
  const Graphic& graphic = *image->GetComponent<Image>();
  Transform& level = holder->GetTransform();
  const Vector3 scales[] = {{1, 1, 1}, {3, 0.25f, 1}, {-2, 1, 5}};
  const Quaternion turns[] = {Quaternion(1, -0.0f, 0, -0.0f), Quat::Euler({0, 0, 30})};
  for (const Vector3& scale : scales)
    for (const Quaternion& turn : turns) {
      level.SetLocalScale(scale);
      level.SetLocalRotation(turn);
      level.SetLocalPosition({-0.0f, 7.5f, 0});
      Vector3 corners[4];
      // The corners are read back after the level has changed, so the probes sit on the real
      // edges. Nine points around each of four corners, over three scales and two turns, make 216
      // comparisons, on the edge and a thousandth to either side.
      rect.GetWorldCorners(corners);
      for (const Vector3& c : corners)
        for (float dx : {-0.001f, 0.0f, 0.001f})
          for (float dy : {-0.001f, 0.0f, 0.001f}) {
            const Vector2 at(c.x + dx, c.y + dy);
            EXPECT_EQ(graphic.Raycast(at), rect.ContainsWorldPoint(Vector3(at, rect.Position().z)))
                << at.x << "," << at.y << " scale " << scale.x << "," << scale.y;
          }
    }
}

TEST_F(UIEventsTest, CanvasesAnywhereInTheHierarchyAreFoundInHierarchyOrder) {
  // Two canvases of one sorting order: the later in the hierarchy is on top, across roots and deep
  // under one root alike.
  auto a = MakeCanvas("a", 0);
  MakeImage("imageA", a, {200, 400}, {100, 100});
  auto holder = SceneObject::Create("holder");
  auto branch1 = SceneObject::Create("branch1", &holder->GetTransform());
  auto branch2 = SceneObject::Create("branch2", &holder->GetTransform());
  auto b = SceneObject::CreateUI("b", &branch2->GetTransform());
  b->AddComponent<Canvas>();
  b->AddComponent<GraphicRaycaster>();
  MakeImage("imageB", b, {200, 400}, {100, 100});
  // Made after b but placed in an earlier branch. A search that went by creation order would put c
  // on top, whereas hierarchy order gives a, c, b.
  auto c = SceneObject::CreateUI("c", &branch1->GetTransform());
  c->AddComponent<Canvas>();
  c->AddComponent<GraphicRaycaster>();
  MakeImage("imageC", c, {200, 400}, {100, 100});
  EXPECT_EQ(TopHit({200, 400}), "imageB");
  // Swapping the branches moves whole subtrees: b now comes before c, though neither canvas was
  // touched itself.
  branch2->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(TopHit({200, 400}), "imageC");
  holder->GetTransform().SetParent(nullptr);
  // Among the roots, a now follows the holder and so everything beneath it, which puts its image
  // on top.
  a->GetTransform().SetAsLastSibling();
  EXPECT_EQ(TopHit({200, 400}), "imageA");

  // A group above a canvas counts; a disabled canvas hides the canvases nested in it.
  auto group = branch1->AddComponent<CanvasGroup>();
  // The group sits on a plain object above canvas c and takes that canvas out of the hits. With a
  // inactive as well, only b is left.
  group->blocksRaycasts = false;
  a->SetActive(false);
  EXPECT_EQ(TopHit({200, 400}), "imageB");
  b->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(TopHit({200, 400}), "");
  auto nested = SceneObject::CreateUI("nested", &b->GetTransform());
  auto& nestedRect = static_cast<RectTransform&>(nested->GetTransform());
  // Stretched over its parent with no extra size, the nested rect starts at the same corner as b,
  // so the image below can use the same coordinates.
  nestedRect.SetAnchorMin({0, 0});
  nestedRect.SetAnchorMax({1, 1});
  nestedRect.SetSizeDelta({0, 0});
  nestedRect.SetAnchoredPosition({0, 0});
  nested->AddComponent<Canvas>();
  nested->AddComponent<GraphicRaycaster>();
  MakeImage("imageN", nested, {200, 400}, {100, 100});
  EXPECT_EQ(TopHit({200, 400}), "");
  // Once the outer canvas is back, both its own image and the nested one lie under the point. The
  // nested canvas is on top.
  b->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(TopHit({200, 400}), "imageN");

  // A canvas woken late, and one destroyed, are seen as they are.
  a->SetActive(true);
  auto late = SceneObject::CreateUI("late");
  // The canvas is added while its object is inactive, so it first wakes on the later SetActive.
  // Its order of 9 then puts it above all others.
  late->SetActive(false);
  late->AddComponent<Canvas>()->SetSortingOrder(9);
  late->AddComponent<GraphicRaycaster>();
  late->SetActive(true);
  MakeImage("imageL", late, {200, 400}, {100, 100});
  EXPECT_EQ(TopHit({200, 400}), "imageL");
  late->SetActive(false);
  EXPECT_EQ(TopHit({200, 400}), "imageA");
  late->SetActive(true);
  EXPECT_EQ(TopHit({200, 400}), "imageL");
  // No frame is stepped between the destruction and the next query, so the lookup must notice at
  // once that the canvas is gone.
  Object::DestroyImmediate(late);
  EXPECT_EQ(TopHit({200, 400}), "imageA");
  Object::DestroyImmediate(a);
  EXPECT_EQ(TopHit({200, 400}), "imageN");
}

TEST_F(UIEventsTest, ScaledCanvasMapsScreenPixelsToItsRect) {
  auto canvas = MakeCanvas("c", 0);
  auto scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {200, 400};  // screen is twice the reference
  // No frame runs in this test, so the scaler's result has to be brought about by hand before the
  // sizes are read.
  Canvas::ForceUpdateCanvases();
  auto& root = static_cast<RectTransform&>(canvas->GetTransform());
  EXPECT_NEAR(root.Size().x, 200.0f, 1e-3f);
  EXPECT_NEAR(root.Size().y, 400.0f, 1e-3f);

  // A 50x50 image in the canvas's upper-right corner covers 100x100 screen pixels there.
  auto object = SceneObject::CreateUI("corner", &canvas->GetTransform());
  auto& rect = static_cast<RectTransform&>(object->GetTransform());
  rect.SetAnchorMin({1, 1});
  rect.SetAnchorMax({1, 1});
  // Pivot and anchors share the upper-right corner, so the image grows inward from it. At scale 2
  // it covers x from 300 to 400 and y from 700 to 800: 305 is inside, 295 is outside.
  rect.SetPivot({1, 1});
  rect.SetSizeDelta({50, 50});
  rect.SetAnchoredPosition({0, 0});
  object->AddComponent<Image>();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Vector2(305, 705)));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(Vector2(295, 705)));
}

TEST_F(UIEventsTest, CanvasGroupBlockingAndInteractable) {
  auto canvas = MakeCanvas("c", 0);
  auto back = MakeImage("back", canvas, {200, 400}, {200, 200});
  auto backButton = back->AddComponent<Button>();
  auto panel = SceneObject::CreateUI("panel", &canvas->GetTransform());
  auto& panelRect = static_cast<RectTransform&>(panel->GetTransform());
  panelRect.SetAnchorMin({0, 0});
  panelRect.SetAnchorMax({1, 1});
  panelRect.SetSizeDelta({0, 0});
  panelRect.SetAnchoredPosition({0, 0});
  // The panel has no graphic of its own, so it takes no hits. The group on it governs the front
  // button alone, not the back one beside it.
  auto group = panel->AddComponent<CanvasGroup>();
  auto front = MakeImage("front", panel, {200, 400}, {100, 100});
  auto frontButton = front->AddComponent<Button>();
  int backClicks = 0, frontClicks = 0;
  backButton->onClick.AddListener([&] { ++backClicks; });
  frontButton->onClick.AddListener([&] { ++frontClicks; });

  Tap({200, 400});
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);

  group->blocksRaycasts = false;  // hits pass through to what is behind
  EXPECT_EQ(TopHit({200, 400}), "back");
  Tap({200, 400});
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 1);

  group->blocksRaycasts = true;
  // Blocking and interacting are separate: the front image still catches the tap, so the back
  // button must not hear it either.
  group->interactable = false;  // still blocks, but the button does nothing
  Tap({200, 400});
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);
  EXPECT_FALSE(frontButton->IsInteractable());

  group->interactable = true;
  // Now the group allows input and the button itself refuses. Both have to agree before a click
  // counts.
  frontButton->SetInteractable(false);
  Tap({200, 400});
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(UIEventsTest, ClickNeedsDownAndUpOnTheSameTargetAndBubblesToTheParent) {
  std::vector<std::string> log;
  auto canvas = MakeCanvas("c", 0);
  auto a = MakeImage("a", canvas, {100, 100}, {50, 50});
  auto b = MakeImage("b", canvas, {300, 100}, {50, 50});
  a->AddComponent<Recorder>(&log);
  b->AddComponent<Recorder>(&log);
  // A child without handlers passes its events up to a.
  auto child = MakeImage("child", a, {25, 25}, {10, 10});

  // The child is what gets hit, yet the log names its parent, since the child has no handler for
  // these events. Releasing also takes the pointer away, which gives the closing exit.
  Tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click1", "a:exit"}));

  log.clear();
  EXPECT_EQ(TopHit({100, 100}), "child");
  // The recorders take drags too, so moving 200 pixels would start one. The high threshold keeps
  // this a plain press that is let go over another target.
  EventSystem::SetPixelDragThreshold(1000);
  EventSystem::InjectPointer(0, {100, 100}, true);
  StepFrames(1);
  EventSystem::InjectPointer(0, {300, 100}, true);
  StepFrames(1);
  EventSystem::InjectPointer(0, {300, 100}, false);
  StepFrames(1);
  // The release goes to a, where the press began, although the pointer is over b by then. Neither
  // gets a click, since press and release met different targets.
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:exit", "b:enter", "a:up", "b:exit"}));

  // Two quick taps count as a double click.
  StepFrames(30);
  log.clear();
  Tap({100, 100});
  Tap({100, 100});
  EXPECT_EQ(log.back(), "a:exit");
  EXPECT_EQ(log[log.size() - 2], "a:click2");
}

TEST_F(UIEventsTest, DragSequenceAndPressCancelledByAnotherDragTarget) {
  std::vector<std::string> log;
  auto canvas = MakeCanvas("c", 0);
  auto area = MakeImage("area", canvas, {200, 400}, {300, 300});
  area->AddComponent<Recorder>(&log);

  EventSystem::InjectPointer(0, {200, 400}, true);
  StepFrames(1);
  EventSystem::InjectPointer(0, {205, 400}, true);  // under the threshold
  StepFrames(1);
  EventSystem::InjectPointer(0, {230, 400}, true);
  StepFrames(1);
  EventSystem::InjectPointer(0, {240, 400}, true);
  StepFrames(1);
  StepFrames(1);  // no movement: no drag event
  EventSystem::InjectPointer(0, {240, 400}, false);
  StepFrames(1);
  // The first drag step is 25, counted from the last position, 205, and not from the press at 200.
  // The click still comes because press and drag have the same target, and the drag's end follows
  // it.
  EXPECT_EQ(log, (std::vector<std::string>{"area:enter", "area:down", "area:begin", "area:drag 25", "area:drag 10",
                                           "area:up", "area:click1", "area:end", "area:exit"}));

  // A button inside a scroll view: dragging hands the pointer to the scroll view, no click.
  auto content = MakeImage("content", canvas, {200, 400}, {300, 1000});
  auto scroll = area->AddComponent<ScrollRect>();
  content->GetTransform().SetParent(&area->GetTransform());
  scroll->content = content->TransformRef().As<RectTransform>();
  // Scrolling is left to the vertical axis with no limits on it, so the upward drag below shows as
  // a higher y and is not pulled back.
  scroll->horizontal = false;
  scroll->movementType = ScrollMovementType::Unrestricted;
  auto button = MakeImage("button", content, {200, 400}, {50, 50})->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  float before = content->GetTransform().Position().y;
  EventSystem::InjectPointer(0, {200, 400}, true);
  StepFrames(1);
  EventSystem::InjectPointer(0, {200, 440}, true);
  StepFrames(1);
  EventSystem::InjectPointer(0, {200, 440}, false);
  StepFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->GetTransform().Position().y, before);
}

TEST_F(UIEventsTest, ToggleGroupAndSliderValues) {
  auto canvas = MakeCanvas("c", 0);
  auto group = canvas->AddComponent<ToggleGroup>();
  auto t1 = MakeImage("t1", canvas, {100, 100}, {40, 40})->AddComponent<Toggle>();
  auto t2 = MakeImage("t2", canvas, {200, 100}, {40, 40})->AddComponent<Toggle>();
  t1->SetGroup(group);
  t2->SetGroup(group);  // both start on: joining turns the other off
  EXPECT_FALSE(t1->IsOn());
  EXPECT_TRUE(t2->IsOn());
  std::vector<bool> changes;
  // Added after both toggles have joined, so t1 being turned off by the group is not recorded. The
  // one entry expected is the tap that turns it on.
  t1->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Tap({100, 100});
  EXPECT_TRUE(t1->IsOn());
  EXPECT_FALSE(t2->IsOn());
  Tap({100, 100});  // the last one on stays on
  EXPECT_TRUE(t1->IsOn());
  EXPECT_EQ(changes, std::vector<bool>{true});

  auto slider = MakeImage("s", canvas, {200, 300}, {200, 20})->AddComponent<Slider>();
  slider->SetMaxValue(10.0f);
  slider->SetWholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  slider->SetValue(3.4f);
  slider->SetValue(3.2f);  // rounds to the same value: no event
  // Values are held to the slider's range, so 99 becomes 10. The two calls before it both round to
  // 3 and give one event between them.
  slider->SetValue(99.0f);
  EXPECT_EQ(values, (std::vector<float>{3.0f, 10.0f}));
  // The slider spans x from 100 to 300, so 150 is a quarter of the way. That makes 2.5 out of 10,
  // and whole numbers round it up to 3.
  Tap({150, 300});  // a quarter along the slider
  EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
}

// Closes what it is pointed at, from a template call.
class Closer : public Component {
 public:
  // Set by the test, and may be the button whose click is being handled or a parent of it.
  Ref<SceneObject> victim;
  bool WantsFrameSteps() const override { return false; }
  // Immediate destruction is the point: the victim is gone before this call returns to the click
  // that made it.
  void Close() { Object::DestroyImmediate(victim); }
};

// Ends its own object at once when the pointer comes over it.
class VanishOnEnter : public Component, public IPointerEnterHandler {
 public:
  bool WantsFrameSteps() const override { return false; }
  // Destroys the object that carries this handler while the handler is still running, so nothing
  // after this call may touch the component.
  void OnPointerEnter(PointerEventData&) override { Object::DestroyImmediate(SceneObjectRef()); }
};

TEST_F(UIEventsTest, HandlersThatDestroyTheirOwnButtonOrDialogAtOnce) {
  // Template calls find their method by name, so the type must be registered, with Close under the
  // same name the call uses, before any button can reach it.
  TypeRegistry::Instance().Register<Closer>("Tests.UICloser").Base<Component>().Method("Close", &Closer::Close);
  enum class How { ClickClosesDialog, ClickClosesButton, PressFromCodeClosesDialog, EnterEndsItsObject };
  struct Case {
    const char* name;
    How how;
  };
  const Case cases[] = {
      {"a click's template call closes the dialog of its button", How::ClickClosesDialog},
      {"a click's template call destroys its own button", How::ClickClosesButton},
      {"a press from code closes the dialog", How::PressFromCodeClosesDialog},
      {"an enter handler destroys its own object", How::EnterEndsItsObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The closer sits on the canvas, outside the dialog, so it survives what it destroys. In the
    // button case the victim is the button's object; otherwise it is the dialog, which takes the
    // button with it as its child.
    EXPECT_RUNS_CLEANLY({
      auto canvas = MakeCanvas("c", 0);
      auto dialog = MakeImage("dialog", canvas, {200, 400}, {300, 300});
      auto buttonObject = MakeImage("button", dialog, {150, 150}, {100, 100});  // centred on (200, 400)
      auto button = buttonObject->AddComponent<Button>();
      auto closer = canvas->AddComponent<Closer>();
      closer->victim = c.how == How::ClickClosesButton ? buttonObject : dialog;
      button->onClick.AddTemplateCall({closer, "Close", {}});
      int listened = 0;
      button->onClick.AddListener([&listened] { ++listened; });
      switch (c.how) {
        case How::ClickClosesDialog:
        case How::ClickClosesButton:
          // The press and release run through the event system, which is still delivering the
          // click when the button or its dialog disappears.
          Tap({200, 400});
          break;
        case How::PressFromCodeClosesDialog: {
          // A raw pointer keeps nothing alive, so Press itself has to last through the destruction
          // of its own button.
          Button* raw = button.Get();  // no hold of the caller's own
          raw->Press();
          break;
        }
        case How::EnterEndsItsObject:
          buttonObject->AddComponent<VanishOnEnter>();
          // The pointer arrives without being pressed, so it hovers and enters but does not click.
          // The listener count therefore stays at 0 in this case.
          EventSystem::InjectPointer(0, {200, 400}, false);
          StepFrames(2);
          break;
      }
      EXPECT_FALSE(buttonObject);
      EXPECT_EQ(static_cast<bool>(dialog), c.how == How::ClickClosesButton || c.how == How::EnterEndsItsObject);
      // The listeners as they stood when the click began still hear it.
      EXPECT_EQ(listened, c.how == How::EnterEndsItsObject ? 0 : 1);
      StepFrames(1);
    });
  }
}

}  // namespace
