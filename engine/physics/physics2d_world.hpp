#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/player.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/collider2d.hpp"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// Engine-internal owner of the Box2D world (not for game code; use Physics2D and the components).
// Components register while enabled; fixtures are (re)built lazily at the next sync, so setting
// fields after AddComponent costs nothing extra. Stepped in the FixedUpdate stage.
class Physics2DWorld final : public IEngineModule {
 public:
  Physics2DWorld();
  ~Physics2DWorld() override;
  void Shutdown() override;

  static Physics2DWorld& Instance() { return Player::Module<Physics2DWorld>(); }
  static Physics2DWorld* TryInstance() { return Player::TryModule<Physics2DWorld>(); }

  void Register(Collider2D& c);
  void Unregister(Collider2D& c);
  void Register(Rigidbody2D& rb);
  void Unregister(Rigidbody2D& rb);

  // Brings every body and collider up to date with its transform.
  void SyncAll();
  // Brings one collider (and its body) up to date.
  void Sync(Collider2D& c);
  void Step(float dt);
  void ApplyMass(Rigidbody2D& rb);
  // Contact or trigger overlap found by the last step.
  bool WereTouching(const Collider2D& a, const Collider2D& b) const;

  b2World* World() { return world_.get(); }
  const std::vector<Collider2D*>& Colliders() const { return colliders_; }
  bool Accepts(const Collider2D& c, int layerMask) const;
  static Collider2D* FromFixture(const b2Fixture* f);

  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;

 private:
  using PairKey = std::pair<int64_t, int64_t>;
  // A touching pair, a before b by instance id. Plain data: the lists below keep their capacity,
  // so a warm step builds no containers.
  struct PairState {
    PairKey key{0, 0};
    uint32_t order = 0;           // place found in this step; the first record of a pair wins
    Collider2D* first = nullptr;  // a and b as found by this step
    Collider2D* second = nullptr;
    std::shared_ptr<Collider2D> a, b;  // held while touching, so an exit can still name a destroyed collider
    bool trigger = false;
    Vector2 normal{0.0f};  // from a towards b
    int pointCount = 0;
    Vector2 points[b2_maxManifoldPoints];
    float separations[b2_maxManifoldPoints] = {};
  };
  struct ContactEvent {
    int phase;
    PairState state;
  };

  void SyncBody(Rigidbody2D& rb);
  // Sync of a collider known to be registered, at the pose clock taken by the caller.
  void SyncRegistered(Collider2D& c);
  Rigidbody2D* ResolveRigidbody(const Collider2D& c) const;
  void Rebuild(Collider2D& c, const Matrix4x4& toBody);
  void DestroyFixtures(Collider2D& c);
  void DestroyOwnBody(Collider2D& c);
  void WriteBack(Rigidbody2D& rb);
  void DispatchContacts();
  void FindKinematicTriggerOverlaps();
  PairState MakePair(Collider2D& a, Collider2D& b);
  // Runs the listeners of one side of a pair (none looked up further when its objects have none).
  void Deliver(int phase, const PairState& st, bool selfIsA);
  static bool Listens(const Collider2D& c);

  std::unique_ptr<b2World> world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<PairState> touching_;  // sorted by key
  std::vector<PairState> now_;
  std::vector<ContactEvent> events_;
  std::vector<b2Fixture*> near_;
  ColliderShapeList2D scratchShapes_;  // storage reused by every rebuild
  std::vector<Vector2> scratchPoints_;
  Player::HookId hook_ = 0;
  bool shutdown_ = false;
  uint64_t syncClock_ = 0;    // pose clock taken by the sync in progress
  uint64_t bodyChanges_ = 1;  // counts rigidbody registrations, so colliders see a body come or go
};

}  // namespace Engine
