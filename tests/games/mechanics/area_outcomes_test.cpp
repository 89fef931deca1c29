/*
 * Tests steps and watchers whose result depends on where an object lies relative to box areas:
 * released inside, found outside, held within, or dragged out. The fixture places areas and
 * objects, moves them directly or with scripted fingers, and reads back flags, active states and
 * recorded sounds. A step usually sets its completion flag first, and its task finishes when a
 * later frame sees the flag, so many tests step one more frame before checking the run. The drag
 * tests at the end pick a real item through its collider, while the earlier ones mostly press away
 * from the objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/area_outcomes/area_drags.hpp"
#include "games/mechanics/area_outcomes/area_outcomes.hpp"
#include "games/mechanics/movement/tween_movement.hpp"
#include "tests/games/mechanics/slot_scene.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/drag/draggable.hpp"

namespace {

using namespace Games::Mechanics;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;
using TestSupport::EngineTest;
using VisualFlow::Areas::BoxArea;

using Sounds = std::vector<std::string>;

class AreaOutcomesTest : public MechanicTests::SlotSceneTest {
 protected:
  // The position is set in world space even when a parent is given, so an area meant to sit on a
  // displaced parent needs its local position set afterwards.
  static Ref<BoxArea> Area(const Vector3& at, Engine::Transform* parent = nullptr) {
    auto node = SceneObject::Create("area", parent);
    node->GetTransform().SetPosition(at);
    auto area = node->AddComponent<BoxArea>();
    area->size = {2, 2};
    return area;
  }
  static Ref<SceneObject> Thing(const char* name, const Vector3& at) {
    auto node = SceneObject::Create(name);
    node->GetTransform().SetPosition(at);
    return node;
  }
  // A touch anywhere: these watchers look at every finger.
  void Tap() { fingers.Press(3, {10, 10}).Step().Release(3).Step(); }
};

TEST_F(AreaOutcomesTest, ReleaseInsideAreaCompletesForTheWatchedObjectOrTheFirstOfSeveral) {
  auto area = Area({0, 0, 0});
  auto step = SceneObject::Create("step")->AddComponent<CompleteOnReleaseInsideArea>();
  auto selectable = Thing("held", {5, 5, 0})->AddComponent<Engine::TouchSelectable>();
  step->selectable = selectable;
  step->targetArea = area;
  step->pickSFX = "pick";
  step->completeFX = "done";

  // Single-object mode: silent completion, and a pick sound for every finger down.
  auto single = Thing("single", {4, 0, 0});
  step->targetTransform = single->TransformRef();
  auto run = step->Execute({});
  // The object is at x = 4, outside the area, so this release completes nothing although the
  // finger down still plays the pick sound.
  Tap();
  EXPECT_FALSE(step->completed);
  EXPECT_EQ(Audio().played, (Sounds{"pick"})) << "a finger down anywhere, nothing dragged";
  single->GetTransform().SetPosition({0.5f, 0.5f, 0});
  Tap();
  EXPECT_TRUE(step->completed);
  EXPECT_EQ(Audio().played, (Sounds{"pick", "pick"}));
  // `completed` was set by the release; the task itself needs one more frame to notice it.
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // Multi-object mode on a fresh step: only the first watched object inside is used up.
  auto multi = SceneObject::Create("multi")->AddComponent<CompleteOnReleaseInsideArea>();
  multi->selectable = selectable;
  multi->targetArea = area;
  multi->multiTarget = true;
  multi->completeFX = "done";
  // "a" is outside, while "b" and "c" both lie inside. "b" comes first in the list, so it is the
  // one used up.
  std::vector<Ref<SceneObject>> objects = {Thing("a", {5, 0, 0}), Thing("b", {0, 0, 0}), Thing("c", {0.2f, 0, 0})};
  for (const auto& object : objects)
    multi->draggableObjects.push_back(object->AddComponent<FindSortMatch::DraggableObject>());
  // Drops the sounds of the single-object part, so that the list below belongs to this step alone.
  Audio().played.clear();
  auto multiRun = multi->Execute({});
  Tap();
  EXPECT_TRUE(multi->completed);
  EXPECT_TRUE(objects[0]->ActiveSelf()) << "outside";
  EXPECT_FALSE(objects[1]->ActiveSelf()) << "the first inside is switched off";
  EXPECT_TRUE(objects[2]->ActiveSelf()) << "the others are not tested";
  EXPECT_EQ(Audio().played, (Sounds{"", "done"}));
}

TEST_F(AreaOutcomesTest, ADownOnTheSelectedObjectMakesItsDragObjectStayWhereDropped) {
  auto step = SceneObject::Create("step")->AddComponent<CompleteOnReleaseInsideArea>();
  auto dragged = Thing("dragged", {5, 0, 0});
  auto selectable = dragged->AddComponent<Engine::TouchSelectable>();
  auto drag = dragged->AddComponent<FindSortMatch::DraggableObject>();
  // A start position apart from the object itself, so that replacing it can be seen.
  auto home = Thing("home", {9, 9, 0});
  drag->startPosition = home->TransformRef();
  step->selectable = selectable;
  // The object stays at x = 5, outside this area, so none of the releases below completes the step
  // while the downs are being tested.
  step->targetArea = Area({0, 0, 0});
  step->targetTransform = dragged->TransformRef();
  step->dragObject = drag;
  auto run = step->Execute({});

  step->draggableObject = true;
  fingers.Press(0, {10, 10}).Step();
  EXPECT_EQ(drag->startPosition.TryGet(), &home->GetTransform()) << "not selected: nothing";
  fingers.Release(0).Step();
  // Selected by hand, because the presses at {10, 10} do not pick the object, as the check above
  // has shown.
  selectable->Select();
  step->SetDraggableObject(false);
  fingers.Press(0, {10, 10}).Step().Release(0).Step();
  EXPECT_EQ(drag->startPosition.TryGet(), &home->GetTransform()) << "the option is off";
  step->SetDraggableObject(true);
  fingers.Press(0, {10, 10}).Step();
  // The object is now its own start position, so going back to the start would leave it where it
  // was dropped.
  EXPECT_EQ(drag->startPosition.TryGet(), &dragged->GetTransform());
}

TEST_F(AreaOutcomesTest, OutsideAreaCompletesAtTheFirstUpdateThatFindsTheObjectOut) {
  auto area = Area({0, 0, 0});
  auto object = Thing("object", {0, 0, 0});
  auto step = SceneObject::Create("step")->AddComponent<CompleteWhenObjectOutsideArea>();
  step->target = object->TransformRef();
  step->targetArea = area;
  auto run = step->Execute({});
  fingers.Press(0, {10, 10}).Hold(3);
  EXPECT_TRUE(step->inside);
  EXPECT_FALSE(step->completed);
  // Moved while the finger is still down: this step needs no release, just an update that finds
  // the object out.
  object->GetTransform().SetPosition({3, 0, 0});
  fingers.Step();
  EXPECT_FALSE(step->inside);
  EXPECT_TRUE(step->completed);
  fingers.Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  fingers.Release(0).Step();

  auto second = step->Execute({});
  EngineTest::StepFrames(1);
  EXPECT_TRUE(second.IsCompletedSuccessfully()) << "completion is not reset";
}

TEST_F(AreaOutcomesTest, CollideToSwitchTogglesOncePerPressAndCompletesOnTheGoalState) {
  auto mover = Thing("mover", {5, 0, 0});
  auto interactor = Area({0, 0, 0}, &mover->GetTransform());
  // The helper put the area at the world origin while the mover stands at x = 5. A zero local
  // position centres it on the mover, so the two travel together.
  interactor->GetTransform().SetLocalPosition({0, 0, 0});
  auto lamp = Thing("lamp", {0, 5, 0});
  // Created inactive so that the fields are set before activation, when currentState takes its
  // value from targetDefaultState.
  auto node = SceneObject::Create("step", nullptr, false);
  auto step = node->AddComponent<CollideToSwitchObjectState>();
  step->interactor = interactor;
  step->interactTarget = Area({0, 0, 0});
  step->activateTarget = lamp;
  // Default and goal are both true, so completion takes two switches: the first press turns the
  // state to false, which is not the goal, and the second turns it back to true.
  step->targetDefaultState = true;
  step->targetState = true;
  step->haveTargetState = true;
  step->isVibrateOnCompleted = true;
  step->pickSound = "pick";
  step->completeSound = "buzz";
  node->SetActive(true);
  EXPECT_TRUE(step->currentState) << "starts as the template's default";
  EXPECT_TRUE(lamp->ActiveSelf()) << "the object's own state is left alone";
  auto run = step->Execute({});

  fingers.Press(0, {10, 10}).Step();
  mover->GetTransform().SetPosition({0.5f, 0, 0});
  // Three frames inside during one press still make a single switch; with a switch per frame the
  // state would keep flipping.
  fingers.Hold(3);
  EXPECT_FALSE(step->currentState);
  EXPECT_FALSE(lamp->ActiveSelf());
  mover->GetTransform().SetPosition({5, 0, 0});
  fingers.Step();
  mover->GetTransform().SetPosition({0, 0, 0});
  fingers.Step();
  EXPECT_FALSE(step->currentState) << "out and back in during one press: no second switch";
  fingers.Release(0).Step();
  // The complete sound starts at a switch, even one that misses the goal, and the release stops
  // it.
  EXPECT_EQ(Audio().stopped, (Sounds{"buzz"}));
  EXPECT_FALSE(step->completed) << "the goal equals the default: one switch is not enough";

  // The mover has stayed inside since the last press. Letting go is what allows another switch,
  // not leaving the area.
  fingers.Press(0, {10, 10}).Step();
  EXPECT_TRUE(step->currentState) << "a new press with it inside switches again";
  EXPECT_TRUE(lamp->ActiveSelf());
  EXPECT_TRUE(step->completed);
  // Two switches but one pulse: the vibration belongs to completion, while the sounds below
  // accompany both presses and both switches.
  EXPECT_EQ(Vibration().defaultPulses, 1);
  EXPECT_EQ(Audio().played, (Sounds{"pick", "buzz", "pick", "buzz"}));
  fingers.Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(AreaOutcomesTest, ActiveWhenInsideAreaShowsItsObjectOnlyWhileHeldInsideAnyArea) {
  auto object = Thing("object", {5, 0, 0});
  auto selectable = object->AddComponent<Engine::TouchSelectable>();
  // Starts active, so the first row, which expects it hidden, proves that the watcher switches it
  // off and does not merely leave it alone.
  auto shown = Thing("shown", {0, 0, 0});
  // The watcher is never executed here; it works from its own updates as frames pass.
  auto watcher = SceneObject::Create("watcher")->AddComponent<ActiveWhenInsideArea>();
  watcher->selectable = selectable;
  watcher->targetAreas = {Area({0, 0, 0}), Area({5, 5, 0})};
  watcher->targetTransform = object->TransformRef();
  watcher->activateTarget = shown;
  struct Case {
    Vector3 at;
    bool held;
    bool active;
  };
  // The rows cover a place outside both areas, one inside the second, one inside the first, and
  // that same place with the object no longer held.
  const Case cases[] = {
      {{5, 0, 0}, true, false}, {{5, 5, 0}, true, true}, {{0.5f, 0, 0}, true, true}, {{0.5f, 0, 0}, false, false}};
  for (const Case& c : cases) {
    object->GetTransform().SetPosition(c.at);
    selectable->SetSelected(c.held);
    EngineTest::StepFrames(1);
    EXPECT_EQ(shown->ActiveSelf(), c.active) << c.at.x << "," << c.at.y << (c.held ? " held" : " released");
  }
}

// Two waypoints on one area; the path mover walks its object through what it is given.
class MultipleTargetsTest : public AreaOutcomesTest {
 protected:
  void SetUp() override {
    AreaOutcomesTest::SetUp();
    object = Thing("object", {0, 0, 0});
    area = Area({0, 0, 0});
    // Two legs, from the drop to (3, 0) and on to (3, 3), so y reaches 3 only if the second
    // waypoint is visited too.
    area->movePosAfterSnap = {Thing("w1", {3, 0, 0})->TransformRef(), Thing("w2", {3, 3, 0})->TransformRef()};
    mover = SceneObject::Create("mover")->AddComponent<MoveInPath>();
    mover->objectToMove = object->TransformRef();
    // The time is per leg, so the whole path takes 2 x 0.2 = 0.4 s.
    mover->tweenDuration = 0.2f;
  }
  // Without a mover the step uses up its areas at the release; with one it first waits for the
  // path to be walked. Each call makes a fresh step, since completion stays set on a used one.
  Ref<DragInMultipleTargets> Step(std::vector<Ref<VisualFlow::Areas::BaseArea>> areas, bool withMover) {
    auto step = SceneObject::Create("step")->AddComponent<DragInMultipleTargets>();
    step->targetTransform = object->TransformRef();
    step->targetAreas = std::move(areas);
    if (withMover) step->moveInPath = mover;
    step->pickSound = "pick";
    return step;
  }

  Ref<SceneObject> object;
  Ref<BoxArea> area;
  Ref<MoveInPath> mover;
};

TEST_F(MultipleTargetsTest, WithoutAMoverEveryActiveAreaHoldingTheObjectIsUsedUp) {
  auto overlapping = Area({0.5f, 0, 0});
  auto switchedOff = Area({0, 0.5f, 0});
  switchedOff->SetActive(false);
  auto far = Area({6, 0, 0});
  // The inactive area comes first and the distant one sits between the two that count, so the
  // search must pass over both and go on after its first match.
  auto step = Step({switchedOff, area, far, overlapping}, false);
  auto run = step->Execute({});
  Tap();
  EXPECT_TRUE(step->complete);
  EXPECT_FALSE(area->Active());
  EXPECT_FALSE(overlapping->Active());
  EXPECT_TRUE(far->Active());
  EXPECT_EQ(Audio().played, (Sounds{"pick"}));
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// The area hands the mover its waypoints; a second drop on the same area gets the whole path.
TEST_F(MultipleTargetsTest, AnAreaKeepsItsWaypointsForASecondDrop) {
  for (int use = 1; use <= 2; ++use) {
    SCOPED_TRACE(use);
    object->GetTransform().SetPosition({0.3f, 0, 0});
    // The previous use switched the area off, and an inactive area would be passed over.
    area->SetActive(true);
    auto step = Step({area}, true);
    auto run = step->Execute({});
    Tap();
    // A waypoint leaves the list once the mover is on its way to it. During the first leg one is
    // left and one is being walked, which makes 1 + 1 = 2.
    EXPECT_EQ(mover->destinations.size() + (mover->moving ? 1u : 0u), 2u) << "the mover walks the whole path";
    EXPECT_EQ(area->movePosAfterSnap.size(), 2u) << "the area's own list is untouched";
    // After 0.3 s the object is on its second leg, so a delay covering just one leg of 0.2 s would
    // have completed the step already.
    EngineTest::StepSeconds(0.3);
    EXPECT_FALSE(run.IsCompleted()) << "the delay covers both legs";
    EXPECT_TRUE(area->Active());
    // Now 0.5 s in total, past the 0.4 s of the path.
    EngineTest::StepSeconds(0.2);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_FALSE(area->Active());
    EXPECT_NEAR(object->GetTransform().Position().y, 3.0f, 1e-4f) << "it reached the last waypoint";
  }
}

TEST_F(MultipleTargetsTest, AnAreaWithoutWaypointsCompletesOneFrameLater) {
  area->movePosAfterSnap.clear();
  auto step = Step({area}, true);
  auto run = step->Execute({});
  fingers.Press(0, {10, 10}).Step().Release(0).Step();
  // With no legs there is no path to wait for, yet completion still passes through a frame wait
  // and is not there in the frame of the release.
  EXPECT_FALSE(step->complete);
  EngineTest::StepFrames(2);
  EXPECT_TRUE(step->complete);
  EXPECT_FALSE(area->Active());
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

// Drags picked by their own ray and moved by their draggable.
class AreaDragsTest : public AreaOutcomesTest {
 protected:
  void SetUp() override {
    AreaOutcomesTest::SetUp();
    item = Thing("item", {0, 0, 0});
    // The collider gives the pick ray something to hit; without it a press over the item would
    // select nothing.
    item->AddComponent<Engine::BoxCollider>();
    selectable = item->AddComponent<Engine::TouchSelectable>();
    draggable = item->AddComponent<VisualFlow::Drag::Draggable>();
  }
  // Returns the drag on an inactive object. The caller sets the remaining fields and then
  // activates it, so that start-up sees them all. T needs `selectable` and `draggable` fields.
  template <class T>
  Ref<T> MakeDrag() {
    auto node = SceneObject::Create("drag", nullptr, false);
    auto drag = node->AddComponent<T>();
    drag->selectable = selectable;
    drag->draggable = draggable;
    return drag;
  }
  // Presses on the item where it is now and leaves the finger down at `to`, so the caller decides
  // when to release.
  void DragItemTo(const Vector3& to, int frames = 4) {
    fingers.Press(0, ScreenOf(item->GetTransform().Position())).Step().Drag(0, ScreenOf(to), frames);
  }

  Ref<SceneObject> item;
  Ref<Engine::TouchSelectable> selectable;
  Ref<VisualFlow::Drag::Draggable> draggable;
};

// The drag retires itself from inside its own finger-up; the sanitizers watch what follows.
TEST_F(AreaDragsTest, DragOutOfAreaCompletesOnAReleaseOutsideAndCanBePickedNoMore) {
  auto drag = MakeDrag<DragOutOfArea>();
  drag->targetArea = Area({0, 0, 0});
  drag->pickSound = "pick";
  drag->completeSound = "done";
  int endDrags = 0;
  drag->onEndDrag.AddListener([&endDrags] { ++endDrags; });
  // Activated once the areas, sounds and listener are set.
  drag->GetSceneObject().SetActive(true);
  auto run = drag->Execute({});

  DragItemTo({0.5f, 0, 0});
  fingers.Release(0).Step();
  EXPECT_FALSE(run.IsCompleted()) << "released inside: nothing";
  EXPECT_EQ(Audio().played, (Sounds{"pick"}));

  // Picks the item up again at x = 0.5, where the first release left it, and takes it out of the
  // area.
  DragItemTo({4, 0, 0});
  fingers.Release(0).Step();
  EXPECT_EQ(Audio().played, (Sounds{"pick", "pick", "done"}));
  EXPECT_EQ(endDrags, 2) << "the rest of the release runs after the drag retired itself";
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(drag->Completed());
  EXPECT_FALSE(selectable->Enabled());

  // Presses right on the item and pulls it towards the area. It must stay at x = 4 with no new
  // sound, since the retired drag no longer answers touches.
  DragItemTo({0, 0, 0});
  fingers.Release(0).Step();
  EXPECT_FALSE(selectable->IsSelected()) << "no handler is left to pick it";
  EXPECT_NEAR(item->GetTransform().Position().x, 4.0f, 1e-4f);
  EXPECT_EQ(Audio().played.size(), 3u);
  Engine::Object::DestroyImmediate(Engine::RefTo(&drag->GetSceneObject()));
  // No check follows: a press on the same spot just has to run through after the drag's object is
  // destroyed.
  fingers.Press(0, ScreenOf({4, 0, 0})).Step().Release(0).Step();
}

TEST_F(AreaDragsTest, DragToInteractCountsOnlyMovingUpdatesInsideAndCompletesStillHeld) {
  auto rubber = Area({0, 0, 0}, &item->GetTransform());
  // A small area attached to the item, so it reaches the target only when the item itself is taken
  // there.
  rubber->size = {0.2f, 0.2f};
  auto sponge = Thing("sponge", {5, 0, 0});
  auto renderer = sponge->AddComponent<Engine::SpriteRenderer>();
  auto end = Thing("end", {5, 2, 0});
  auto home = Thing("home", {-4, 0, 0});
  auto drag = MakeDrag<DragToInteract>();
  drag->interactor = rubber;
  drag->interactTarget = Area({2, 0, 0});
  drag->interactedObj = sponge;
  drag->targetRenderer = renderer;
  drag->targetLayer = 7;
  drag->interactedObjEndPos = end->TransformRef();
  // Ten frames' worth of counted movement completes the interaction.
  drag->timeToInteract = 10 * EngineTest::kFrame;
  drag->returnOnRelease = true;
  drag->dragTargetDefaultPos = home->TransformRef();
  drag->completeSound = "done";
  drag->GetSceneObject().SetActive(true);
  auto run = drag->Execute({});

  DragItemTo({2, 0, 0});
  // Taken while the item rests inside the target, as the value that holding still must not raise.
  const float counted = drag->interactedTime;
  fingers.Hold(5);
  EXPECT_FLOAT_EQ(drag->interactedTime, counted) << "holding still counts nothing";
  fingers.Release(0).Step();
  // Gives the way back to `home` time to finish before the position is read.
  EngineTest::StepSeconds(0.6);
  EXPECT_NEAR(item->GetTransform().Position().x, -4.0f, 1e-4f) << "released before the end: sent back";

  // Starts from x = -4, where the item was sent, and arrives in two frames, leaving most of the
  // counting to the loop below.
  DragItemTo({2, 0, 0}, 2);
  bool layerSeenEarly = false;
  for (int i = 0; i < 20 && !drag->complete; ++i) {
    // Looks at the state the previous frame left behind. A sorting order of 7 with progress at 0.6
    // or less would mean the change came too soon.
    layerSeenEarly |= renderer->SortingOrder() == 7 && !(drag->progress > 0.6f);
    // Alternates between x = 2.00 and 2.01: far enough to count as movement, near enough to stay
    // inside. The limit of 20 leaves room beyond the ten frames needed.
    fingers.Move(0, ScreenOf({2.0f + 0.01f * static_cast<float>(i % 2), 0, 0})).Step();
  }
  EXPECT_FALSE(layerSeenEarly) << "the order changes only past 60 %";
  EXPECT_TRUE(drag->changedLayer);
  EXPECT_EQ(renderer->SortingOrder(), 7);
  EXPECT_GE(drag->progress, 1.0f);
  EXPECT_TRUE(selectable->IsSelected()) << "completed with the object still held";
  // The sponge started at y = 0 and has been brought to interactedObjEndPos, at y = 2.
  EXPECT_NEAR(sponge->GetTransform().Position().y, 2.0f, 1e-4f);
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  fingers.Release(0).Step();
  EngineTest::StepSeconds(0.6);
  // returnOnRelease is still set, so it is the completed step that keeps the item from going home.
  // The tolerance covers the 0.01 of wiggle.
  EXPECT_NEAR(item->GetTransform().Position().x, 2.0f, 0.05f) << "the step has ended: no return";
  EXPECT_NEAR(sponge->GetTransform().Position().y, 2.0f, 1e-4f) << "past full progress it stays at the end";
  // Holding on and releasing after completion must not play the sound again.
  EXPECT_EQ(std::count(Audio().played.begin(), Audio().played.end(), "done"), 1);
}

}  // namespace
