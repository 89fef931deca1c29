#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics2d_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace Engine;

class Physics2DTest : public PhysicsTests::PhysicsTest {
 protected:
  // A wide ground with its top at y 0, and small boxes with bodies that come to rest on it.
  void MakeGround() { Make<BoxCollider2D>("ground", {0, -0.5f, 0})->SetSize({10, 1}); }
  Ref<SceneObject> RestingBox(float x) {
    auto box = Make<BoxCollider2D>("box", {x, 0.25f, 0});
    box->SetSize({0.5f, 0.5f});
    box->GetSceneObject().AddComponent<Rigidbody2D>();
    return box->SceneObjectRef();
  }
};

TEST_F(Physics2DTest, OverlapPointFollowsShapesAndTransforms) {
  auto box = Make<BoxCollider2D>("box", {0, 0, 0});
  box->SetSize({2, 1});
  auto circle = Make<CircleCollider2D>("circle", {5, 0, 3});
  circle->SetOffset({1, 0});
  auto poly = Make<PolygonCollider2D>("L", {-5, 0, 0});
  // A concave L: the notch at the upper right is outside.
  poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  Make<EdgeCollider2D>("edge", {0, -5, 0});

  EXPECT_TRUE(Physics2D::OverlapPoint({1, 0.5f}) == box);  // on the edge counts
  EXPECT_FALSE(Physics2D::OverlapPoint({1.1f, 0}));
  EXPECT_TRUE(Physics2D::OverlapPoint({6.4f, 0}) == circle);
  EXPECT_TRUE(Physics2D::OverlapPoint({-4.5f, 1.5f}) == poly);
  EXPECT_FALSE(Physics2D::OverlapPoint({-3.5f, 1.5f}));
  EXPECT_FALSE(Physics2D::OverlapPoint({0, -5}));  // an edge has no inside

  // Moved, turned and scaled by game code between frames: seen by the next query.
  box->GetTransform().SetPosition({10, 10, 0});
  box->GetTransform().SetEulerAngles({0, 0, 90});
  box->GetTransform().SetLocalScale({2, 1, 1});
  EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
  EXPECT_TRUE(box->OverlapPoint({10, 11.9f}));   // width 4 now along y
  EXPECT_FALSE(box->OverlapPoint({10.6f, 10}));  // height 1 along x
  const Bounds b = box->Bounds();
  EXPECT_NEAR(b.Min().x, 9.5f, 1e-4f);
  EXPECT_NEAR(b.Max().y, 12.0f, 1e-4f);

  box->SetEnabled(false);
  EXPECT_FALSE(Physics2D::OverlapPoint({10, 10}));
  box->SetEnabled(true);
  box->GetSceneObject().SetActive(false);
  EXPECT_FALSE(Physics2D::OverlapPoint({10, 10}));
  box->GetSceneObject().SetActive(true);
  EXPECT_TRUE(Physics2D::OverlapPoint({10, 10}) == box);
}

// The sync skips colliders whose transforms show no change; a change that reaches a collider only
// through its ancestors, a new parent, or a body arriving above it must still be seen.
TEST_F(Physics2DTest, SyncSeesChangesMadeAboveTheCollider) {
  auto root = SceneObject::Create("root");
  auto mid = SceneObject::Create("mid", &root->GetTransform());
  auto leaf = SceneObject::Create("leaf", &mid->GetTransform());
  auto box = leaf->AddComponent<BoxCollider2D>();
  EXPECT_TRUE(Physics2D::OverlapPoint({0, 0}) == box);
  root->GetTransform().SetPosition({5, 0, 0});
  EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
  EXPECT_TRUE(Physics2D::OverlapPoint({5, 0}) == box);
  mid->GetTransform().SetLocalScale({4, 1, 1});
  EXPECT_TRUE(Physics2D::OverlapPoint({6.9f, 0}) == box);
  auto other = SceneObject::Create("other");
  other->GetTransform().SetPosition({-5, 0, 0});
  leaf->GetTransform().SetParent(&other->GetTransform(), false);
  EXPECT_TRUE(Physics2D::OverlapPoint({-5, 0}) == box);
  EXPECT_FALSE(Physics2D::OverlapPoint({5, 0}));
  auto rb = other->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  Physics2D::SyncTransforms();
  EXPECT_TRUE(box->AttachedRigidbody() == rb);
  Object::DestroyImmediate(rb);
  Physics2D::SyncTransforms();
  EXPECT_FALSE(box->AttachedRigidbody());
  EXPECT_TRUE(Physics2D::OverlapPoint({-5, 0}) == box);
  // A shape changed while nothing moved.
  box->SetSize({4, 1});
  EXPECT_TRUE(Physics2D::OverlapPoint({-3.5f, 0}) == box);

  // The transform itself replaced under a registered collider and body (the object made a UI
  // object): the old one is freed at once outside a frame, and the sync reads the new one.
  auto panel = SceneObject::Create("panel");
  auto panelBox = panel->AddComponent<BoxCollider2D>();
  panel->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  auto plate = SceneObject::Create("plate");
  auto plateBox = plate->AddComponent<BoxCollider2D>();
  Physics2D::SyncTransforms();
  panel->UseRectTransform();
  plate->UseRectTransform();
  panel->GetTransform().SetPosition({0, 8, 0});
  plate->GetTransform().SetPosition({0, -8, 0});
  EXPECT_TRUE(Physics2D::OverlapPoint({0, 8}) == panelBox);
  EXPECT_TRUE(Physics2D::OverlapPoint({0, -8}) == plateBox);
}

TEST_F(Physics2DTest, OverlapPointAllAndLayerMasks) {
  LayerMask::SetLayerName(8, "Items");
  auto a = Make<BoxCollider2D>("a", {0, 0, 0});
  auto b = Make<BoxCollider2D>("b", {0, 0, 0}, 8);
  auto ignored = Make<BoxCollider2D>("ignored", {0, 0, 0}, 2);
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);  // Ignore Raycast is not in the default
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::AllLayers).size(), 3u);
  EXPECT_TRUE(Physics2D::OverlapPoint({0, 0}, LayerMask::GetMask("Items")) == b);
  EXPECT_EQ(LayerMask::GetMask("Default", "Items", "NoSuchLayer"), 1 | (1 << 8));
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_FALSE(LayerMask::SetLayerName(0, "Renamed"));
  EXPECT_TRUE(LogCapture().Contains("cannot be named"));
  (void)a;
  (void)ignored;
}

TEST_F(Physics2DTest, RaycastReportsTheNearestInTheMask) {
  LayerMask::SetLayerName(9, "Walls");
  auto near = Make<BoxCollider2D>("near", {3, 0, 0});
  auto far = Make<CircleCollider2D>("far", {8, 0, 0}, 9);
  auto farther = Make<BoxCollider2D>("farther", {12, 0, 0}, 9);

  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.collider == near);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_EQ(hit.fraction, 0.0f);  // unlimited length

  hit = Physics2D::Raycast({0, 0}, {1, 0}, 20, LayerMask::GetMask("Walls"));
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.collider == far);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit.fraction, 7.5f / 20, 1e-4f);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 7, LayerMask::GetMask("Walls")));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));

  const auto all = Physics2D::RaycastAll({0, 0}, {1, 0});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].collider == near);
  EXPECT_TRUE(all[1].collider == far);
  EXPECT_TRUE(all[2].collider == farther);

  // Starting inside a collider reports it first, at distance 0.
  hit = Physics2D::Raycast({3, 0}, {1, 0});
  EXPECT_TRUE(hit.collider == near);
  EXPECT_EQ(hit.distance, 0.0f);
}

TEST_F(Physics2DTest, ZeroDirectionRaycastIsAPointQuery) {
  auto trigger = Make<BoxCollider2D>("area", {1, 1, 0});
  trigger->SetIsTrigger(true);
  RaycastHit2D hit = Physics2D::Raycast({1.2f, 0.8f}, {0, 0}, Physics2D::Infinity);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.collider == trigger);  // triggers are hit by queries
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_EQ(hit.normal, Vector2(0, 0));
  EXPECT_EQ(hit.point, Vector2(1.2f, 0.8f));
  EXPECT_FALSE(Physics2D::Raycast({3, 3}, {0, 0}));
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics2D::Raycast({1, 1}, {0, 0}));
}

struct Recorder : Component, IPhysicsListener2D {
  std::vector<std::string> events;
  void OnTriggerEnter2D(Collider2D& other) override { events.push_back("enter " + other.GetSceneObject().Name()); }
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
  void OnTriggerExit2D(Collider2D& other) override { events.push_back("exit " + other.GetSceneObject().Name()); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    events.push_back("hit " + c.gameObject->Name());
    normal = c.contacts.empty() ? Vector2(0.0f) : c.contacts[0].normal;
  }
  int stays = 0;
  Vector2 normal{0.0f};
};

TEST_F(Physics2DTest, TriggerEnterStayExitOnTheSimulatedClock) {
  auto zone = Make<BoxCollider2D>("zone", {0, 0, 0});
  zone->SetSize({2, 2});
  zone->SetIsTrigger(true);
  auto zoneRec = zone->GetSceneObject().AddComponent<Recorder>();

  auto mover = Make<CircleCollider2D>("mover", {-5, 0, 0});
  auto body = mover->GetSceneObject().AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Kinematic);
  auto moverRec = mover->GetSceneObject().AddComponent<Recorder>();
  body->SetVelocity({5, 0});  // enters the zone after about half a second, leaves after ~1.5 s

  StepSeconds(0.4);
  EXPECT_TRUE(zoneRec->events.empty());
  StepSeconds(0.5);
  EXPECT_EQ(zoneRec->events, (std::vector<std::string>{"enter mover"}));
  EXPECT_EQ(moverRec->events, (std::vector<std::string>{"enter zone"}));
  EXPECT_GT(zoneRec->stays, 0);
  EXPECT_NEAR(mover->GetTransform().Position().x, -5 + 5 * Time::Elapsed(), 0.15f);
  StepSeconds(1.0);
  EXPECT_EQ(zoneRec->events, (std::vector<std::string>{"enter mover", "exit mover"}));

  // Teleported back in by game code, then disabled: enter, then exit for the disabled one.
  mover->GetTransform().SetPosition({0, 0, 0});
  body->SetVelocity({0, 0});
  StepFrames(3);
  ASSERT_EQ(zoneRec->events.size(), 3u);
  EXPECT_EQ(zoneRec->events[2], "enter mover");
  EXPECT_TRUE(zone->IsTouching(mover));
  EXPECT_TRUE(Physics2D::IsTouching(*mover, *zone));
  mover->SetEnabled(false);
  StepFrames(3);
  EXPECT_EQ(zoneRec->events.back(), "exit mover");
  EXPECT_FALSE(zone->IsTouching(mover));
}

// Whether a contact is handed over is kept per collider; a listener that arrives (on the
// collider's object, or on its body's object above it) or leaves during a contact is seen at once.
TEST_F(Physics2DTest, ListenersAddedDuringAContactHearItsStays) {
  auto zone = Make<BoxCollider2D>("zone", {0, 0, 0});
  zone->SetSize({2, 2});
  zone->SetIsTrigger(true);
  auto holder = SceneObject::Create("holder");
  auto body = holder->AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Kinematic);
  SceneObject::Create("part", &holder->GetTransform())->AddComponent<CircleCollider2D>();
  StepFrames(10);
  ASSERT_TRUE(zone->IsTouching(holder->GetTransform().GetChild(0).GetSceneObject().GetComponent<Collider2D>()));

  auto onZone = zone->GetSceneObject().AddComponent<Recorder>();
  auto onBody = holder->AddComponent<Recorder>();
  StepFrames(10);
  EXPECT_GT(onZone->stays, 0);
  EXPECT_GT(onBody->stays, 0);

  const int bodyStays = onBody->stays;
  Object::DestroyImmediate(onZone);
  holder->SetActive(false);
  StepFrames(5);
  holder->SetActive(true);
  StepFrames(10);
  EXPECT_GT(onBody->stays, bodyStays);
}

TEST_F(Physics2DTest, DestroyedColliderLeavesQueriesAndEndsItsContacts) {
  auto zone = Make<CircleCollider2D>("zone", {0, 0, 0});
  zone->SetIsTrigger(true);
  auto zoneRec = zone->GetSceneObject().AddComponent<Recorder>();
  // A dynamic body made of a child collider under the body's object.
  auto parent = SceneObject::Create("crate");
  auto rb = parent->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  auto child = SceneObject::Create("part", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({0.25f, 0, 0});
  auto part = child->AddComponent<BoxCollider2D>();
  StepFrames(2);
  EXPECT_TRUE(part->AttachedRigidbody() == rb);
  EXPECT_EQ(zoneRec->events, (std::vector<std::string>{"enter part"}));
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(Physics2D::OverlapPoint({0.25f, 0}, Physics2D::AllLayers) == part);
  StepFrames(2);
  EXPECT_EQ(zoneRec->events, (std::vector<std::string>{"enter part", "exit part"}));
}

TEST_F(Physics2DTest, DynamicBodyFallsOntoStaticGroundAndReportsTheHit) {
  auto ground = Make<BoxCollider2D>("ground", {0, -1, 0});
  ground->SetSize({20, 2});
  auto ball = Make<CircleCollider2D>("ball", {0, 3, 4});
  auto rb = ball->GetSceneObject().AddComponent<Rigidbody2D>();
  auto rec = ball->GetSceneObject().AddComponent<Recorder>();
  StepSeconds(0.3);
  EXPECT_LT(ball->GetTransform().Position().y, 3.0f);
  EXPECT_LT(rb->Velocity().y, 0.0f);
  EXPECT_EQ(ball->GetTransform().Position().z, 4.0f);  // depth is the game's
  StepSeconds(2.0);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"hit ground"}));
  EXPECT_NEAR(rec->normal.y, 1.0f, 1e-3f);  // from the ground towards the ball

  // Sliding: each side's collision names the other's velocity less its own, as the rigidbodies
  // report them at the delivery.
  struct MotionLog : Component, IPhysicsListener2D {
    Vector2 relative{0.0f}, reported{0.0f};
    void OnCollisionStay2D(const Collision2D& c) override {
      relative = c.relativeVelocity;
      reported = (c.rigidbody ? c.rigidbody->Velocity() : Vector2(0.0f)) -
                 (c.otherRigidbody ? c.otherRigidbody->Velocity() : Vector2(0.0f));
    }
  };
  auto onBall = ball->GetSceneObject().AddComponent<MotionLog>();
  auto onGround = ground->GetSceneObject().AddComponent<MotionLog>();
  rb->SetVelocity({2, 0});
  StepSeconds(0.05);
  EXPECT_LT(onBall->relative.x, -1.0f);
  EXPECT_EQ(onBall->relative, onBall->reported);
  EXPECT_EQ(onGround->relative, onGround->reported);
  EXPECT_EQ(onGround->relative, -onBall->relative);
  rb->SetVelocity({0, 0});

  // An impulse sends it up; gravity scale 0 keeps it going.
  rb->SetGravityScale(0);
  rb->AddForce({0, 2}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->Velocity().y, 2.0f, 1e-3f);  // mass 1
  StepSeconds(0.5);
  EXPECT_GT(ball->GetTransform().Position().y, 1.4f);
}

TEST_F(Physics2DTest, MovePositionAndSimulatedFlag) {
  auto box = Make<BoxCollider2D>("box", {0, 0, 0});
  auto rb = box->GetSceneObject().AddComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->MovePosition({2, 1});
  StepFrames(2, Time::FixedDeltaTime());
  EXPECT_NEAR(box->GetTransform().Position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 0.0f, 1e-4f);
  rb->SetSimulated(false);
  EXPECT_FALSE(Physics2D::OverlapPoint({2, 1}));

  // A move asked for while the body is switched off is taken once it is back, even with steps
  // in between.
  rb->SetSimulated(true);
  rb->SetEnabled(false);
  rb->MovePosition({-1, 0});
  StepFrames(2, Time::FixedDeltaTime());
  rb->SetEnabled(true);
  StepFrames(2, Time::FixedDeltaTime());
  EXPECT_NEAR(box->GetTransform().Position().x, -1.0f, 1e-4f);
}

}  // namespace

namespace {

class EnterExitCounter : public Engine::Component, public Engine::IPhysicsListener2D {
 public:
  bool WantsFrameSteps() const override { return false; }
  int enters = 0, exits = 0;
  void OnCollisionEnter2D(const Engine::Collision2D&) override { ++enters; }
  void OnCollisionExit2D(const Engine::Collision2D&) override { ++exits; }
};

// A pile in a box: the bodies fall, settle and go to sleep; once at rest their contacts neither end
// nor begin again (the read-back pose, a few ulps off, must not rebuild the fixtures), and a
// teleport of one body still wakes it and moves its fixtures.
TEST_F(Physics2DTest, RestingPileSleepsAndKeepsItsContacts) {
  using namespace Engine;
  auto wall = [&](Vector3 pos, Vector2 size) { Make<BoxCollider2D>("wall", pos)->SetSize(size); };
  wall({0, -1, 0}, {4, 0.5f});
  wall({-2, 1, 0}, {0.5f, 5});
  wall({2, 1, 0}, {0.5f, 5});
  std::vector<Ref<Rigidbody2D>> bodies;
  std::vector<Ref<EnterExitCounter>> counters;
  for (int i = 0; i < 12; ++i) {
    auto go = SceneObject::Create("body");
    go->GetTransform().SetPosition(
        {-1.2f + 0.6f * static_cast<float>(i % 4), 0.0f + 0.5f * static_cast<float>(i / 4), 0});
    bodies.push_back(go->AddComponent<Rigidbody2D>());
    if (i % 2)
      go->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    else
      go->AddComponent<BoxCollider2D>()->SetSize({0.35f, 0.35f});
    counters.push_back(go->AddComponent<EnterExitCounter>());
  }
  Time::SetFixedDeltaTime(0.02f);
  for (int i = 0; i < 600; ++i) StepFrames(1, 0.02f);
  for (auto& b : bodies) EXPECT_FALSE(b->IsAwake());
  int enters = 0, exits = 0;
  for (auto& c : counters) enters += c->enters, exits += c->exits;
  StepFrames(100, 0.02f);
  int entersAfter = 0, exitsAfter = 0;
  for (auto& c : counters) entersAfter += c->enters, exitsAfter += c->exits;
  EXPECT_EQ(entersAfter, enters);
  EXPECT_EQ(exitsAfter, exits);
  EXPECT_GT(enters, 12);  // every body landed on something

  // A teleport still reaches Box2D: the body wakes and its shape is found at the new place.
  bodies[0]->GetTransform().SetPosition({0, 5, 0});
  StepFrames(1, 0.02f);
  EXPECT_TRUE(bodies[0]->IsAwake());
  EXPECT_GT(bodies[0]->Position().y, 4.5f);
  EXPECT_TRUE(bodies[0]->GetSceneObject().GetComponent<Collider2D>()->OverlapPoint(bodies[0]->Position()));
}

}  // namespace

namespace {

using namespace Engine;

struct ContactLog : Component, IPhysicsListener2D {
  bool WantsFrameSteps() const override { return false; }
  std::vector<std::string> events;
  int stays = 0, triggerStays = 0;
  Vector2 point{0.0f};
  void OnCollisionEnter2D(const Collision2D& c) override {
    events.push_back("enter " + c.collider->GetSceneObject().Name());
  }
  void OnCollisionStay2D(const Collision2D& c) override {
    ++stays;
    if (!c.contacts.empty()) point = c.contacts[0].point;
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    // A collider destroyed at once reads as empty in the exit it causes.
    events.push_back("exit " + (c.collider ? c.collider->GetSceneObject().Name() : std::string("(destroyed)")));
  }
  void OnTriggerStay2D(Collider2D&) override { ++triggerStays; }
};

// A box collider far from the ground's pair, grown a little at each of four steps by its size
// (a changed shape) or by its object's scale (a changed placement only).
void GrowAFarBox(const Vector3& groundPosition, bool bySize) {
  auto farObject = SceneObject::Create("far");
  farObject->GetTransform().SetPosition(groundPosition + Vector3(3, 5, 0));
  auto far = farObject->AddComponent<BoxCollider2D>();
  for (int step = 0; step < 4; ++step) {
    const float grown = 1.0f + 0.1f * static_cast<float>(step);
    if (bySize)
      far->SetSize({grown, 1});
    else
      farObject->GetTransform().SetLocalScale({grown, 1, 1});
    Player::Step(0.02f);
  }
}

// While every body sleeps the step keeps the last step's touching pairs; each change below wakes
// no body in Box2D, so a kept pair list that missed it would go on reporting the old contact.
TEST_F(Physics2DTest, SleepingContactsSeeChangesThatWakeNothing) {
  struct Scene {
    Ref<BoxCollider2D> ground;
    Ref<Rigidbody2D> body;
    Ref<ContactLog> log;
  };
  struct Case {
    const char* name;
    void (*change)(Scene&);
    void (*check)(const Scene&, int staysBefore, const Vector2& pointBefore);
  };
  auto ended = [](const Scene& s, int, const Vector2&) {
    EXPECT_EQ(s.log->events, (std::vector<std::string>{"enter ground", "exit ground"}));
  };
  // The resting pair is kept as it was: a stay every step, the same point, nothing woken.
  auto keptAsItWas = [](const Scene& s, int staysBefore, const Vector2& pointBefore) {
    EXPECT_FALSE(s.body->IsAwake());
    EXPECT_EQ(s.log->events, (std::vector<std::string>{"enter ground"}));
    EXPECT_EQ(s.log->stays, staysBefore + 5);
    EXPECT_EQ(s.log->point, pointBefore);
  };
  const Case cases[] = {
      {"body unsimulated", [](Scene& s) { s.body->SetSimulated(false); }, ended},
      {"body made kinematic", [](Scene& s) { s.body->SetBodyType(RigidbodyType2D::Kinematic); }, ended},
      {"ground switched off", [](Scene& s) { s.ground->GetSceneObject().SetActive(false); }, ended},
      {"ground made a trigger", [](Scene& s) { s.ground->SetIsTrigger(true); },
       [](const Scene& s, int staysBefore, const Vector2&) {
         EXPECT_EQ(s.log->stays, staysBefore);  // the pair is a trigger pair now
         EXPECT_GT(s.log->triggerStays, 0);
       }},
      {"ground moved down",
       [](Scene& s) {
         Transform& t = s.ground->GetTransform();
         t.SetPosition(t.Position() - Vector3(0, 0.2f, 0));
       },
       [](const Scene& s, int, const Vector2&) {
         // The resting body wakes: it leaves the ground, falls and lands on it again.
         EXPECT_TRUE(s.body->IsAwake());
         StepFrames(60, 0.02f);
         EXPECT_EQ(s.log->events, (std::vector<std::string>{"enter ground", "exit ground", "enter ground"}));
         EXPECT_NEAR(s.body->Position().y, 0.05f, 0.02f);
       }},
      {"a collider that touches nothing rebuilt every step",
       [](Scene& s) { GrowAFarBox(s.ground->GetTransform().Position(), true); }, keptAsItWas},
      // A scale changes only the placement, so the fixture is reshaped where it is.
      {"a collider that touches nothing scaled every step",
       [](Scene& s) { GrowAFarBox(s.ground->GetTransform().Position(), false); }, keptAsItWas},
      {"ground scaled thinner",
       [](Scene& s) {
         s.ground->GetTransform().SetLocalScale({1, 0.6f, 1});
       },
       [](const Scene& s, int, const Vector2&) {
         // Its top drops by 0.2: the resting body wakes, falls and lands on it again.
         EXPECT_TRUE(s.body->IsAwake());
         StepFrames(60, 0.02f);
         EXPECT_EQ(s.log->events, (std::vector<std::string>{"enter ground", "exit ground", "enter ground"}));
         EXPECT_NEAR(s.body->Position().y, 0.05f, 0.02f);
       }},
  };
  Time::SetFixedDeltaTime(0.02f);
  std::vector<Scene> scenes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float x = 20.0f * static_cast<float>(i);
    Scene s;
    s.ground = Make<BoxCollider2D>("ground", {x, -0.5f, 0});
    s.ground->SetSize({10, 1});
    auto box = Make<BoxCollider2D>("box", {x, 0.3f, 0});
    box->SetSize({0.5f, 0.5f});
    s.body = box->GetSceneObject().AddComponent<Rigidbody2D>();
    s.log = box->GetSceneObject().AddComponent<ContactLog>();
    scenes.push_back(s);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Everything asleep, then a few steps that keep the pairs.
    for (int f = 0; f < 600; ++f) {
      bool awake = false;
      for (const Scene& s : scenes) awake = awake || (s.body && s.body->IsAwake());
      if (!awake) break;
      StepFrames(1, 0.02f);
    }
    StepFrames(3, 0.02f);
    Scene& s = scenes[i];
    ASSERT_FALSE(s.body->IsAwake());
    ASSERT_EQ(s.log->events, (std::vector<std::string>{"enter ground"}));
    const int staysBefore = s.log->stays;
    const Vector2 pointBefore = s.log->point;
    cases[i].change(s);
    StepFrames(1, 0.02f);
    cases[i].check(s, staysBefore, pointBefore);
    // Gone before the next case, so nothing of this one keeps the world awake.
    Object::DestroyImmediate(s.body->SceneObjectRef());
    Object::DestroyImmediate(s.ground->SceneObjectRef());
  }
}

// The Box2D fixtures made for a collider, found by the collider they carry.
std::vector<b2Fixture*> FixturesOf(const Collider2D& c) {
  std::vector<b2Fixture*> found;
  for (b2Body* b = Physics2DWorld::Instance().World()->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (f->GetUserData().pointer == reinterpret_cast<uintptr_t>(&c)) found.push_back(f);
  return found;
}

// A static collider whose object is only scaled keeps its fixture and has its shape rewritten;
// a changed shape makes the fixture again. A mark the engine never sets (an extra category bit,
// which changes nothing under the default mask) tells a kept fixture from a new one, whatever
// memory Box2D hands the new one.
TEST_F(Physics2DTest, AScaledStaticColliderIsReshapedWhereItIs) {
  auto tile = Make<BoxCollider2D>("tile", {0, 0, 0});
  tile->SetSize({1, 1});
  StepFrames(1, 0.02f);
  constexpr uint16_t kMark = 0x8001;
  const auto mark = [](b2Fixture* f) {
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = kMark;
    f->SetFilterData(filter);
  };
  const auto halfExtent = [](b2Fixture* f, int axis) {
    const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
    float extent = 0.0f;
    for (int i = 0; i < box->m_count; ++i) extent = std::max(extent, std::abs(box->m_vertices[i](axis)));
    return extent;
  };
  ASSERT_EQ(FixturesOf(*tile).size(), 1u);
  mark(FixturesOf(*tile)[0]);

  tile->GetTransform().SetLocalScale({2, 1, 1});
  StepFrames(1, 0.02f);
  auto fixtures = FixturesOf(*tile);
  ASSERT_EQ(fixtures.size(), 1u);
  EXPECT_EQ(fixtures[0]->GetFilterData().categoryBits, kMark);
  EXPECT_FLOAT_EQ(halfExtent(fixtures[0], 0), 1.0f);
  EXPECT_TRUE(tile->OverlapPoint({0.9f, 0}));

  tile->SetSize({1, 2});
  StepFrames(1, 0.02f);
  fixtures = FixturesOf(*tile);
  ASSERT_EQ(fixtures.size(), 1u);
  EXPECT_NE(fixtures[0]->GetFilterData().categoryBits, kMark);
  EXPECT_FLOAT_EQ(halfExtent(fixtures[0], 1), 1.0f);
}

// A resting stay's collision keeps its contact points from step to step; a record let go by an
// ended pair and taken by another must carry the new pair's points, not the old one's.
TEST_F(Physics2DTest, ARestingStayReportsItsOwnPairsPoints) {
  MakeGround();
  auto left = RestingBox(-3.0f);
  auto right = RestingBox(3.0f);
  auto leftLog = left->AddComponent<ContactLog>();
  Time::SetFixedDeltaTime(0.02f);
  StepFrames(100, 0.02f);
  ASSERT_LT(leftLog->point.x, -2.0f);
  Object::DestroyImmediate(left);  // its pair ends unheard
  auto rightLog = right->AddComponent<ContactLog>();
  StepFrames(20, 0.02f);
  EXPECT_GT(rightLog->stays, 10);
  EXPECT_GT(rightLog->point.x, 2.0f);
}

// Stays go only to colliders with a listener that has the stay callback; what a type has is
// recorded when it is made. An override the engine cannot name (a private one) or one inherited
// from a listener base counts, and a listener without one beside it changes nothing.
struct EntersOnly : Component, IPhysicsListener2D {
  bool WantsFrameSteps() const override { return false; }
  int enters = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++enters; }
};
struct PrivateStays : Component, IPhysicsListener2D {
  bool WantsFrameSteps() const override { return false; }
  int stays = 0;

 private:
  void OnCollisionStay2D(const Collision2D&) override { ++stays; }
};
struct InheritedStays : ContactLog {};
static_assert(ComponentTypeBits<EntersOnly>::value == 0);
static_assert(ComponentTypeBits<InheritedStays>::value == (kListensCollisionStay2D | kListensTriggerStay2D));
static_assert(ComponentTypeBits<PrivateStays>::value & kListensCollisionStay2D);

TEST_F(Physics2DTest, StaysReachEveryListenerThatHasTheCallback) {
  MakeGround();
  auto quiet = RestingBox(-3.0f);
  auto privateOne = RestingBox(0.0f);
  auto inherited = RestingBox(3.0f);
  auto quietEnters = quiet->AddComponent<EntersOnly>();
  auto privateStays = privateOne->AddComponent<PrivateStays>();
  auto besideEnters = inherited->AddComponent<EntersOnly>();
  auto inheritedStays = inherited->AddComponent<InheritedStays>();
  Time::SetFixedDeltaTime(0.02f);
  StepFrames(30, 0.02f);
  EXPECT_EQ(quietEnters->enters, 1);
  EXPECT_EQ(besideEnters->enters, 1);
  EXPECT_GT(privateStays->stays, 10);
  EXPECT_GT(inheritedStays->stays, 10);
  EXPECT_EQ(inheritedStays->events, (std::vector<std::string>{"enter ground"}));
}

// A listener that destroys the other side and steps the world again from inside a delivery: the
// inner step reports the exit, and the outer delivery goes on with colliders it still holds.
struct SteppingDestroyer : Component, IPhysicsListener2D {
  bool WantsFrameSteps() const override { return false; }
  Ref<SceneObject> victim;
  std::vector<std::string> events;
  void OnCollisionStay2D(const Collision2D&) override {
    if (!victim) return;
    Ref<SceneObject> target = victim;
    victim = {};
    Object::DestroyImmediate(target);
    Physics2D::Simulate(0.02f);
  }
  void OnCollisionExit2D(const Collision2D&) override { events.push_back("exit"); }
};

TEST_F(Physics2DTest, ListenerSteppingTheWorldMidDeliveryKeepsTheOuterPairsAlive) {
  auto ground = Make<BoxCollider2D>("ground", {0, -0.5f, 0});
  ground->SetSize({10, 1});
  std::vector<Ref<ContactLog>> logs;
  std::vector<Ref<SceneObject>> boxes;
  for (int i = 0; i < 4; ++i) {
    auto box = Make<BoxCollider2D>("box", {-3.0f + 2.0f * static_cast<float>(i), 0.25f, 0});
    box->SetSize({0.5f, 0.5f});
    box->GetSceneObject().AddComponent<Rigidbody2D>();
    logs.push_back(box->GetSceneObject().AddComponent<ContactLog>());
    boxes.push_back(box->SceneObjectRef());
  }
  auto destroyer = ground->GetSceneObject().AddComponent<SteppingDestroyer>();
  Time::SetFixedDeltaTime(0.02f);
  StepFrames(100, 0.02f);  // resting, and quiet steps kept
  const int before = logs[3]->stays;
  destroyer->victim = boxes[1];
  StepFrames(2, 0.02f);
  EXPECT_FALSE(boxes[1]);
  EXPECT_EQ(destroyer->events, (std::vector<std::string>{"exit"}));
  EXPECT_GT(logs[3]->stays, before);
  EXPECT_EQ(logs[0]->events, (std::vector<std::string>{"enter ground"}));
}

// Listeners that end things at once from a step run outside any frame (Physics2D::Simulate from
// game code, where nothing retires memory until a frame ends): after each callback the delivery
// still reads the listeners after it and both sides' colliders, which must be valid memory.
struct Ender : Component, IPhysicsListener2D {
  bool WantsFrameSteps() const override { return false; }
  enum class What { Nothing, Itself, OwnObject, OtherObject };
  What what = What::Nothing;
  void OnCollisionStay2D(const Collision2D& c) override {
    const What now = std::exchange(what, What::Nothing);
    if (now == What::Itself) Object::DestroyImmediate(RefTo(this));
    if (now == What::OwnObject) Object::DestroyImmediate(SceneObjectRef());
    if (now == What::OtherObject) Object::DestroyImmediate(c.gameObject);
  }
};

TEST_F(Physics2DTest, ListenersEndingThingsOutsideAFrameLeaveTheDeliveryValid) {
  struct Case {
    const char* name;
    bool onBox;  // the ender sits on the box (else on the ground)
    Ender::What what;
    bool boxLogHearsIt, groundLogHearsIt, boxGone;
  };
  const Case cases[] = {
      {"box ender destroys itself", true, Ender::What::Itself, true, true, false},
      {"box ender destroys the box", true, Ender::What::OwnObject, false, true, true},
      {"ground ender destroys the box", false, Ender::What::OtherObject, false, true, true},
      {"ground ender destroys the ground", false, Ender::What::OwnObject, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Player::Reset();
    auto ground = Make<BoxCollider2D>("ground", {0, -0.5f, 0});
    ground->SetSize({10, 1});
    auto box = Make<BoxCollider2D>("box", {0, 0.25f, 0});
    box->SetSize({0.5f, 0.5f});
    box->GetSceneObject().AddComponent<Rigidbody2D>();
    // The ender first on its object, a log after it on both.
    auto ender = (k.onBox ? box : ground)->GetSceneObject().AddComponent<Ender>();
    auto boxLog = box->GetSceneObject().AddComponent<ContactLog>();
    auto groundLog = ground->GetSceneObject().AddComponent<ContactLog>();
    for (int i = 0; i < 100; ++i) Physics2D::Simulate(0.02f);  // resting, quiet steps kept
    ASSERT_GT(boxLog->stays, 0);
    const int boxStays = boxLog->stays, groundStays = groundLog->stays;
    ender->what = k.what;
    Physics2D::Simulate(0.02f);
    EXPECT_EQ(!box, k.boxGone);
    if (boxLog) {
      EXPECT_EQ(boxLog->stays > boxStays, k.boxLogHearsIt);
    }
    if (groundLog) {
      EXPECT_EQ(groundLog->stays > groundStays, k.groundLogHearsIt);
    }
    for (int i = 0; i < 3; ++i) Physics2D::Simulate(0.02f);
    if (k.boxGone) {
      EXPECT_EQ(groundLog->events, (std::vector<std::string>{"enter box", "exit (destroyed)"}));
    }
  }
}

}  // namespace
