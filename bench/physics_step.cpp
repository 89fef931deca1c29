// The engine's 2D physics step (sync from transforms, Box2D step, write-back, contact dispatch)
// beside a bare Box2D world stepping the same bodies with the same settings, in the same run:
// a pile of 20 bodies dropped into three walls, timed while it falls and once it rests. Counters:
// bodies still awake after the pile has settled, contact enters per step at rest, allocations per
// resting step.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics2d_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace {

// At this step length the 60 falling steps cover 1.2 simulated seconds and the 600 settling steps
// cover 12.
constexpr float kDt = 0.02f;
constexpr int kFallSteps = 60;
constexpr int kSettleSteps = 600;

struct Wall {
  float x, y, w, h;
};
// Each entry is a centre and a full size. The floor spans x from 1 to 5 with its top at -4.25, and
// the side walls leave a gap from 1.25 to 4.75 between their inner faces.
constexpr Wall kWalls[] = {{3, -4.5f, 4, 0.5f}, {1, -2, 0.5f, 5}, {5, -2, 0.5f, 5}};

// The bodies start in a grid of five columns and four rows. Body 7 is in column 2, row 1, so it
// starts at x = 2.8, y = -3.0. Neighbours are 0.4 apart and at most 0.36 wide, so they don't
// overlap at the start.
float BodyX(int i) { return 2.0f + 0.4f * static_cast<float>(i % 5); }
float BodyY(int i) { return -3.5f + 0.5f * static_cast<float>(i / 5); }

class EnterCounter : public Engine::Component, public Engine::IPhysicsListener2D {
 public:
  bool WantsFrameSteps() const override { return false; }
  // One counter is shared by all instances, so it keeps growing across scenes until a benchmark
  // sets it back to zero.
  static inline long enters = 0;
  void OnCollisionEnter2D(const Engine::Collision2D&) override { ++enters; }
};

std::vector<Engine::Ref<Engine::Rigidbody2D>> BuildEngine() {
  using namespace Engine;
  Player::Reset();
  for (const Wall& w : kWalls) {
    auto o = SceneObject::Create("Wall");
    o->GetTransform().SetPosition({w.x, w.y, 0});
    o->AddComponent<BoxCollider2D>()->SetSize({w.w, w.h});
  }
  std::vector<Ref<Rigidbody2D>> bodies;
  for (int i = 0; i < 20; ++i) {
    auto o = SceneObject::Create("Body");
    o->GetTransform().SetPosition({BodyX(i), BodyY(i), 0});
    bodies.push_back(o->AddComponent<Rigidbody2D>());
    // Odd bodies are circles and even ones boxes. A row has five bodies, so the shapes alternate
    // up the columns too. BuildBare has to make the same choice for the same index, or the two
    // piles differ.
    if (i % 2)
      o->AddComponent<CircleCollider2D>()->SetRadius(0.18f);
    else
      o->AddComponent<BoxCollider2D>()->SetSize({0.35f, 0.35f});
    // Bodies 0, 4, 8, 12 and 16 get a counter, so enters between bodies that carry none are not in
    // the figure.
    if (i % 4 == 0) o->AddComponent<EnterCounter>();
  }
  // Syncing here, in the setup, keeps that work out of the first timed step.
  Physics2DWorld::Instance().SyncAll();
  return bodies;
}

// The same bodies, straight on Box2D: mass 1 (the engine's default), friction 0.4, angular damping 0.05.
std::unique_ptr<b2World> BuildBare(std::vector<b2Body*>& bodies) {
  // The world owns the bodies created below, so the pointers put into the vector are valid only as
  // long as the returned world lives.
  auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  for (const Wall& w : kWalls) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(w.x, w.y);
    b2Body* b = world->CreateBody(&def);
    b2PolygonShape shape;
    // SetAsBox takes half extents while the table holds full sizes: the floor's 4 by 0.5 becomes 2
    // by 0.25.
    shape.SetAsBox(w.w / 2, w.h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = 0.4f;
    b->CreateFixture(&fd);
  }
  for (int i = 0; i < 20; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(BodyX(i), BodyY(i));
    def.angularDamping = 0.05f;
    b2Body* b = world->CreateBody(&def);
    b2FixtureDef fd;
    fd.friction = 0.4f;
    // The fixture definition only points at its shape, so both shapes are declared outside the
    // branches to be still alive when CreateFixture copies the chosen one.
    b2PolygonShape box;
    b2CircleShape circle;
    if (i % 2) {
      circle.m_radius = 0.18f;
      fd.shape = &circle;
      // Density is one over the area, which gives mass 1: the circle's area is about 0.102, so its
      // density is about 9.82. A changed radius has to be changed here too.
      fd.density = 1.0f / (b2_pi * 0.18f * 0.18f);
    } else {
      box.SetAsBox(0.175f, 0.175f);
      fd.shape = &box;
      fd.density = 1.0f / (0.35f * 0.35f);
    }
    b->CreateFixture(&fd);
    bodies.push_back(b);
  }
  return world;
}

void BM_EngineFalling(benchmark::State& state) {
  for (auto _ : state) {
    // A pile can fall only once, so each iteration builds a new scene with the clock stopped.
    state.PauseTiming();
    BuildEngine();
    state.ResumeTiming();
    for (int i = 0; i < kFallSteps; ++i) Engine::Physics2DWorld::Instance().Step(kDt);
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_EngineFalling)->Unit(benchmark::kMicrosecond);

void BM_BareBox2DFalling(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<b2Body*> bodies;
    auto world = BuildBare(bodies);
    state.ResumeTiming();
    // The 8 and 3 are Box2D's velocity and position iterations. They set much of the solver's
    // cost, so they have to match the engine's for the comparison to hold.
    for (int i = 0; i < kFallSteps; ++i) world->Step(kDt, 8, 3);
    // Destroying the world by hand while the clock is stopped keeps its teardown out of the
    // figure; left to the end of the scope, it would be timed.
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareBox2DFalling)->Unit(benchmark::kMicrosecond);

void BM_EngineResting(benchmark::State& state) {
  auto bodies = BuildEngine();
  auto& world = Engine::Physics2DWorld::Instance();
  for (int i = 0; i < kSettleSteps; ++i) world.Step(kDt);
  int awake = 0;
  for (auto& b : bodies) awake += b->IsAwake() ? 1 : 0;
  // The landing has already raised the shared counter, and so may an earlier run of this function,
  // so it starts again from zero once the pile has settled.
  EnterCounter::enters = 0;
  const long before = BenchSupport::Allocations();
  long steps = 0;
  for (auto _ : state) {
    world.Step(kDt);
    ++steps;
  }
  state.counters["awake_bodies"] = awake;
  state.counters["enters_per_step"] = static_cast<double>(EnterCounter::enters) / static_cast<double>(steps);
  state.counters["allocs_per_step"] =
      static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(steps);
  Engine::Player::Reset();
}
BENCHMARK(BM_EngineResting);

void BM_BareBox2DResting(benchmark::State& state) {
  std::vector<b2Body*> bodies;
  auto world = BuildBare(bodies);
  for (int i = 0; i < kSettleSteps; ++i) world->Step(kDt, 8, 3);
  int awake = 0;
  // Read before the timed loop, like the engine's count, so both describe the pile after the same
  // 600 steps.
  for (b2Body* b : bodies) awake += b->IsAwake() ? 1 : 0;
  for (auto _ : state) world->Step(kDt, 8, 3);
  state.counters["awake_bodies"] = awake;
}
BENCHMARK(BM_BareBox2DResting);

}  // namespace

BENCHMARK_MAIN();
