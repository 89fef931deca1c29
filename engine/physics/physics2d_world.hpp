#pragma once
#include <cstdint>
#include <memory>
#include <span>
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
  // Box2D's contacts, fixtures or body types may have changed outside a step: the next step reads
  // every contact again instead of keeping the last step's pairs. Everything that changes bodies or
  // fixtures (other than waking them) calls it.
  void MarkContactsChanged() { contactsChanged_ = true; }
  static Collider2D* FromFixture(const b2Fixture* f);

  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;

 private:
  using PairKey = std::pair<int64_t, int64_t>;
  // What a touching pair looks like, a before b by instance id.
  struct PairData {
    // What a delivery reads first.
    bool trigger = false;
    Vector2 normal{0.0f};  // from a towards b
    int pointCount = 0;
    Vector2 points[b2_maxManifoldPoints];
    float separations[b2_maxManifoldPoints] = {};
    PairKey key{0, 0};
    uint32_t order = 0;           // place found in this step; the first record of a pair wins
    Collider2D* first = nullptr;  // a and b as found by this step
    Collider2D* second = nullptr;
  };
  // A touching pair. The lists below keep their capacity, so a warm step builds no containers.
  struct PairState : PairData {
    std::shared_ptr<Collider2D> a, b;  // held while touching, so an exit can still name a destroyed collider
    // Collision records kept for the a and b sides while the pair touches (index + 1, 0: none).
    uint32_t record[2] = {0, 0};
  };
  // A collision handed to one side of a pair, kept from step to step while the pair touches so a
  // stay does not build its handles again. Its handles are taken again once an object was
  // destroyed or a collider's body changed since they were.
  // The records' bookkeeping is a dense list (what a delivery reads first); each collision sits
  // in memory of its own, which stays put as the list grows under a nested delivery.
  struct CollisionRecord {
    std::unique_ptr<Collision2D> collision;
    uint64_t structure = 0;
    uint64_t attach = 0;
    // The kept stays' list (`staysGeneration_`) whose delivery last wrote the contact points, 0
    // for any other: a record is one pair side's, so while that list is kept, the same event
    // would write the same points again.
    uint64_t contactsFrom = 0;
    bool filled = false;
    bool busy = false;  // handed to listeners now; a nested delivery of the same side takes scratch
  };
  // One contact phase of a pair. Entering and staying pairs are held by `touching_` (or, once a
  // listener stepped the world again during the delivery, by `pinned_`); an exit holds its own.
  // What one side of an event reads from its collider, taken with the event: it holds while the
  // event's structure and body-change counts do, so a delivery then reads none of the collider,
  // its rigidbody or its listener list.
  struct ContactSide {
    ListenerEntry2D listener{};  // the first of the collider's listeners
    uint32_t listeners = 0;      // how many it has
    // The Box2D body of the collider's attached rigidbody, whose velocity the other side's
    // collision names; null for none. Not known for a rigidbody without one (then read again).
    const b2Body* motion = nullptr;
    bool motionKnown = false;
  };
  struct ContactEvent {
    // What a delivery reads, first; the exit's holds last.
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    uint32_t record[2] = {0, 0};
    // Whether each side listened, as of these structure and body-change counts.
    bool listens[2] = {false, false};
    int phase = 0;
    uint64_t structure = 0;
    uint64_t attach = 0;
    ContactSide sides[2];
    PairData data;
    std::shared_ptr<Collider2D> holdA, holdB;
  };

  void SyncBody(Rigidbody2D& rb);
  // Sync of a collider known to be registered, at the pose clock taken by the caller.
  // `bodiesSynced`: every registered body was already synced at this clock.
  void SyncRegistered(Collider2D& c, bool bodiesSynced = false);
  Rigidbody2D* ResolveRigidbody(const Collider2D& c) const;
  void Rebuild(Collider2D& c, const Matrix4x4& toBody);
  struct PlannedShape2D;
  bool ReshapeInPlace(Collider2D& c, const b2FixtureDef& def, std::span<const PlannedShape2D> planned);
  void DestroyFixtures(Collider2D& c);
  void DestroyOwnBody(Collider2D& c);
  void WriteBack(Rigidbody2D& rb);
  // `quiet`: no body took part in the step and nothing changed Box2D's contacts since the last
  // one, so the touching pairs are the last step's and only their stays are handed over.
  void DispatchContacts(bool quiet);
  // `kept`: the generation of the kept stays' list being delivered, 0 for any other list.
  void DeliverEvents(std::vector<ContactEvent>& events, uint64_t kept = 0);
  void FindKinematicTriggerOverlaps();
  PairState MakePair(Collider2D& a, Collider2D& b);
  // Queues the pair's event; `resting`: a stay of a quiet step, whose listened sides get their
  // collision records.
  void QueueEvent(std::vector<ContactEvent>& events, int phase, PairState& st, bool resting);
  uint32_t TakeRecord();
  // Keeps the touching pairs' colliders alive for a delivery in progress before they may be let go.
  void PinTouching();
  void FreeRecord(uint32_t& record);
  // Runs the listeners of one side of a pair (none looked up further when its objects have none).
  void Deliver(int phase, const ContactEvent& e, bool selfIsA, bool fresh, uint64_t kept);
  static bool Listens(const Collider2D& c);
  // Whether a listener of the collider has the stay callback of a pair of this kind (Listens,
  // and the callbacks its listeners' types override): a stay is queued only for such a side.
  static bool HearsStays(const Collider2D& c, bool trigger);
  // What AttachedRigidbody names, read without taking a handle.
  static const Rigidbody2D* AttachedBody(const Collider2D& c);

  // What the sync's resting check and the step's awake check read, beside the registered
  // components in the same order, so a step at rest reads dense entries and the transforms, not
  // component, object and transform in turn. The transforms are watched: one destroyed or replaced
  // (SceneObject::UseRectTransform) moves Transform::WatchedDeaths(), and the next sync takes
  // them all again from their components before it reads any.
  struct BodyPose {
    const Transform* transform = nullptr;
    uint64_t seen = 0;             // at most the body's own `seenPose_` stamp; 0 for none
    const b2Body* body = nullptr;  // the rigidbody's, for its whole registration
  };
  // A collider's: while `synced` is not 0 the collider had a body and an up-to-date shape when it
  // was last synced (at `synced` or later, with `bodies` rigidbody registrations). A shape marked
  // dirty since (Collider2D::shapeEdits_ moved) sends the next sync to the colliders themselves.
  struct ColliderPose {
    const Transform* transform = nullptr;
    uint64_t synced = 0;
    uint64_t bodies = 0;
  };
  void RefreshPoseTransforms();
  // Mirrors the body's seen pose stamp into its entry.
  void NoteSeen(size_t index);
  // Mirrors the collider's sync state into its entry.
  void NoteSynced(size_t index);

  std::unique_ptr<b2World> world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<ColliderPose> colliderPoses_;  // beside colliders_
  std::vector<BodyPose> bodyPoses_;          // beside bodies_
  uint64_t watchedDeaths_ = 0;               // Transform::WatchedDeaths() as of the entries
  uint64_t seenShapeEdits_ = 0;              // Collider2D::shapeEdits_ as of the entries
  // Rigidbody2D::moveRequests_ as of the last step; `movesInFlight_`: that step (or a body's
  // registration) left a move target or a velocity to restore for the next one.
  uint64_t seenMoveRequests_ = 0;
  bool movesInFlight_ = true;
  std::vector<PairState> touching_;  // sorted by key
  std::vector<PairState> now_;
  std::vector<ContactEvent> events_;
  std::vector<CollisionRecord> records_;
  std::vector<uint32_t> freeRecords_;
  std::vector<uint32_t> recordsToFree_;              // freed during a delivery: reused once it has ended
  std::vector<std::shared_ptr<Collider2D>> pinned_;  // touching pairs' handles while a delivery runs
  int deliveryDepth_ = 0;
  // The stays of a quiet step, kept for the next quiet one while the touching pairs, the
  // structure count and the body-change count stay as they were.
  std::vector<ContactEvent> stays_;
  bool staysValid_ = false;
  uint64_t staysStructure_ = 0;   // Object::StructureStamp() and `attachChanges_` when `stays_` was
  uint64_t staysAttach_ = 0;      // built: it holds while neither moved
  uint64_t staysGeneration_ = 0;  // counts rebuilds of `stays_`
  bool staysInUse_ = false;
  uint64_t attachChanges_ = 0;  // counts changes of any collider's body
  std::vector<b2Fixture*> near_;
  ColliderShapeList2D scratchShapes_;  // storage reused by every rebuild
  std::vector<Vector2> scratchPoints_;
  Player::HookId hook_ = 0;
  bool shutdown_ = false;
  uint64_t syncClock_ = 0;  // pose clock taken by the sync in progress
  uint64_t bodyChanges_ = 1;
  bool contactsChanged_ = true;  // counts rigidbody registrations, so colliders see a body come or go
};

}  // namespace Engine
