#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine::TweenDetail {
namespace {

// The common curves evaluated in place for t in (0, 1] (the hot loop cannot inline across files);
// each gives exactly what Eases::Evaluate gives with the default shape.
[[gnu::always_inline]] inline float FastEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    default:
      return Eases::Evaluate(ease, t);
  }
}

// Curves whose shape the overshoot, amplitude or period settings change.
bool UsesShape(Ease ease) {
  switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return true;
    default:
      return false;
  }
}

// The curves the fast step specialises on; any other built-in curve goes through Eases::Evaluate.
constexpr Ease kFastEases[] = {Ease::Linear,    Ease::InQuad,  Ease::OutQuad,
                               Ease::InOutQuad, Ease::InCubic, Ease::OutCubic};
constexpr int kEaseRoads = 7;  // the six above and "other"
constexpr Kind kFastKinds[] = {Kind::Position, Kind::LocalPosition, Kind::Scale, Kind::AnchorPosition,
                               Kind::Rotation, Kind::LocalRotation, Kind::Path,  Kind::Value};
constexpr int kKindRoads = 8;

// Fast sequences, one road per road of their running child (its kind, transform type and curve,
// numbered as the single tweens' roads are), so a sequence's frame renders its child with no
// dispatch of its own.
constexpr int kSequenceRoad = 1 + 2 * kKindRoads * kEaseRoads;
// World moves of exact Transforms that had a parent when they went fast, one road per curve: the
// mapping into the parent's space is inline there, and out of line on the roots' road.
constexpr int kChildMoveRoad = kSequenceRoad + 2 * kKindRoads * kEaseRoads;
static_assert(kChildMoveRoad + kEaseRoads <= 256);

int KindRoad(Kind kind) {
  for (int k = 0; k < kKindRoads; ++k)
    if (kFastKinds[k] == kind) return k;
  return -1;
}

int EaseRoad(Ease ease) {
  for (int k = 0; k < 6; ++k)
    if (kFastEases[k] == ease) return k;
  return 6;
}

// A road's place within its block of 2 * kKindRoads * kEaseRoads (the single tweens' roads from 1,
// the fast sequences' from kSequenceRoad), for a kind that has a road (FillFast checks).
int KindEaseRoad(bool plain, Kind kind, Ease ease) {
  return ((plain ? 1 : 0) * kKindRoads + KindRoad(kind)) * kEaseRoads + EaseRoad(ease);
}

}  // namespace

// Writes the pose of an exact Transform, whose change hook is empty, without the virtual call:
// that saves the frame a cache line per tween.
struct PoseWriter {
  static void SetLocalPosition(Transform& t, Float4 v) {
    t.localPosition_ = Vector3(v[0], v[1], v[2]);
    t.StampPose();
  }
  static void SetLocalScale(Transform& t, Float4 v) {
    t.localScale_ = Vector3(v[0], v[1], v[2]);
    t.StampPose();
  }
  // What SetPosition does for a child: the world point mapped into the parent's space.
  [[gnu::always_inline]] static void SetPositionUnderParent(Transform& t, Float4 world) {
    t.localPosition_ = t.parent_->InverseTransformPoint(Vector3(world[0], world[1], world[2]));
    t.StampPose();
  }
  // The same out of line, with the point in a register, for a root's road that meets a child (one
  // given a parent since it went fast), so that road keeps its small frame.
  [[gnu::noinline]] static void SetPositionUnderParentOutOfLine(Transform& t, Float4 world) {
    SetPositionUnderParent(t, world);
  }
  static void SetAnchoredPosition(RectTransform& t, const Vector2& v) {
    t.localPosition_ = t.AnchoredToLocal(v);
    t.StampPose();
  }
  static void SetLocalRotation(Transform& t, const Quaternion& q) {
    t.localRotation_ = Quat::Normalize(q);
    t.StampPose();
  }
  // The same for a quaternion that passed Normalize's unit test already, with the pose clock
  // read once for a run of writes.
  static uint64_t Clock() { return Transform::poseClock_; }
  static void SetUnitLocalRotation(Transform& t, const Quaternion& q, uint64_t stamp) {
    t.localRotation_ = q;
    t.poseStamp_ = stamp;
  }
  // The setters' road, out of line and taking the quaternion by value: a setter takes it by
  // reference, and with that call in the step the quaternion went to the stack in two halves and
  // came back as one load for the direct write, which waits for both stores to leave the core.
  template <bool World>
  [[gnu::noinline]] static void SetRotationBySetter(Transform& t, Quaternion q) {
    if constexpr (World)
      t.SetRotation(q);
    else
      t.SetLocalRotation(q);
  }
};

namespace {

// What one frame of a fast entry comes to.
enum StepResult : uint8_t {
  kFull,  // it must take the full step: its last frame, or its target was destroyed
  kDone,
  kThrew,  // a value tween's setter threw: the tween cannot go on (as on the full step)
};

template <Kind K, bool Plain>
[[gnu::always_inline]] inline void WriteRotation(Transform& t, const Quaternion& q) {
  if (Plain && (K == Kind::LocalRotation || !t.Parent()))  // a root's world rotation is its local one
    PoseWriter::SetLocalRotation(t, q);
  else
    PoseWriter::SetRotationBySetter<K == Kind::Rotation>(t, q);
}

// The same lerp as the full step (start * (1 - e) + end * e), so either road reads the same.
[[gnu::always_inline]] inline Float4 LerpEnds(const FastMove& m, float e) {
  const float u = 1.0f - e;
  return m.ends.start * Float4{u, u, u, u} + m.ends.end * Float4{e, e, e, e};
}

// The pose of a fast entry at curve value e, written to its target.
template <Kind K, bool Plain, bool Child = false>
inline StepResult Render(const FastMove& m, uint8_t flags, float e) {
  Transform* t = m.transform;
  if constexpr (K == Kind::Path) {
    const FastMove::Path& path = m.path;
    if (Plain && path.direct && !t->Parent()) {
      // A root's world position is its local one; what WritePath writes, without the call.
      const Vector3 p = PathData::Evaluate(path.samples, path.count, path.length, path.hint, e);
      PoseWriter::SetLocalPosition(*t, Float4{p.x, p.y, p.z, 0.0f});
    } else {
      WritePath(*t, *path.data, e);
    }
    return kDone;
  }
  const Float4 r = LerpEnds(m, e);
  if constexpr (K == Kind::Value) {
    try {
      WriteValue(*m.value, static_cast<uint8_t>(flags >> ActiveEntry::kMaskShift), Vector4(r[0], r[1], r[2], r[3]));
    } catch (const std::exception& ex) {
      Log::Exception(ex);
      return kThrew;
    }
  } else if constexpr (K == Kind::AnchorPosition) {
    if constexpr (Plain)
      PoseWriter::SetAnchoredPosition(*static_cast<RectTransform*>(t), Vector2(r[0], r[1]));
    else
      static_cast<RectTransform*>(t)->SetAnchoredPosition(Vector2(r[0], r[1]));
  } else if constexpr (K == Kind::Rotation || K == Kind::LocalRotation) {
    // Each road writes its own quaternion: joined first, the two went through the stack, and a
    // turn about z lost the zeros that make its unit test short.
    if (Quat::Detail::IsTurnAboutZ(r[0], r[1], r[2]))
      WriteRotation<K, Plain>(*t, Quat::Detail::TurnAboutZ(r[2]));
    else
      WriteRotation<K, Plain>(*t, Quat::Detail::EulerProduct(r[0], r[1], r[2]));
  } else if constexpr (K == Kind::Scale) {
    if constexpr (Plain)
      PoseWriter::SetLocalScale(*t, r);
    else
      t->SetLocalScale(Vector3(r[0], r[1], r[2]));
  } else if constexpr (Child) {
    static_assert(K == Kind::Position && Plain);
    if (t->Parent()) [[likely]]
      PoseWriter::SetPositionUnderParent(*t, r);
    else
      PoseWriter::SetLocalPosition(*t, r);
  } else if (K == Kind::LocalPosition || !t->Parent()) [[likely]] {
    // A root's world position is its local one.
    if constexpr (Plain)
      PoseWriter::SetLocalPosition(*t, r);
    else
      t->SetLocalPosition(Vector3(r[0], r[1], r[2]));
  } else if constexpr (Plain) {
    PoseWriter::SetPositionUnderParentOutOfLine(*t, r);
  } else {
    t->SetPosition(Vector3(r[0], r[1], r[2]));
  }
  (void)flags;
  return kDone;
}

// Where the full step's Locate and Apply put elapsed time `to` within the loop: the same
// subtraction, clamp and division.
inline float LoopFraction(const FastMove& m, uint8_t flags, double to) {
  float x = static_cast<float>(std::clamp(to - m.loopStart, 0.0, m.duration) / m.duration);
  if (flags & ActiveEntry::kBackwards) x = 1.0f - x;
  return x;
}

// Whether a fast entry's target died: value tweens read their target's flag every frame (any
// object, usually the one the setter writes); fast transforms are watched, so their flags (a cache
// line of their own, mostly) are read only in frames after one of them died.
template <Kind K>
inline bool TargetDied(const FastMove& m, bool checkDeaths) {
  if constexpr (K == Kind::Value) {
    const Object* target = m.value->fastTarget;
    return target && target->IsDestroyed();
  } else {
    return checkDeaths && m.transform->IsDestroyed();
  }
}

// The curve of road E at x: one of the six evaluated in place, or any other built-in curve.
template <int E>
[[gnu::always_inline]] inline float RoadEase(Ease ease, float x) {
  if constexpr (E < 6)
    return FastEase(kFastEases[E], x);
  else
    return Eases::Evaluate(ease, x);
}

// One frame of one fast entry. Specialised per kind, curve and transform type (Plain: exactly a
// Transform, or a RectTransform for anchor moves) so the common case runs straight through.
template <Kind K, int E, bool Plain, bool Child = false>
inline StepResult FastStep(const ActiveEntry& a, const FastMove& m, double& elapsed, const double* step,
                           bool checkDeaths) {
  const double dt = step[a.flags & ActiveEntry::kUnscaled];
  const double to = elapsed + dt;
  if (TargetDied<K>(m, checkDeaths)) [[unlikely]]
    return kFull;
  if (dt <= 0.0) [[unlikely]]
    return kDone;
  if (!(to < m.loopEnd)) [[unlikely]]
    return kFull;
  elapsed = to;
  return Render<K, Plain, Child>(m, a.flags, RoadEase<E>(a.ease, LoopFraction(m, a.flags, to)));
}

// Rotation tweens about z, built up to four side by side. One turn is a chain of dependent
// floating-point steps (the curve, the lerp, the half angle, its reduction, the series, the
// roundings to float and the unit test) as long as several tweens' other work, so the core
// finishes one tween's chain before the next one's gets far: built lane by lane, the chains of
// four tweens advance together. Each lane does exactly the operations of the single road
// (FastStep, TurnAboutZ, then the write's Normalize), and every lane is written in entry order,
// so the writes are the single road's. The lanes are a run of entries of one turn kind with the
// same flags (tweens started one after another with the same kind and loop direction: a row of
// spinning pieces, a level's coins), on one curve or on several, written together; or else the
// turns found within a short window ahead, between entries of the kinds a gather may pass over
// (below), each written when the frame loop reaches it.
constexpr size_t kTurnLanes = 4;
constexpr size_t kTurnWindow = 8;

// What a gather of turns may pass over: the roads on which a step runs no user code and writes
// nothing a later lane reads (plain transform kinds and child moves: their hooks are empty), and
// the turn roads. The full step, value tweens, sequences (a child may be a value tween) and
// transforms of other types (their hooks may do anything) end a gather, so nothing can change
// what a lane read before the loop reaches its entry.
enum RoadClass : uint8_t { kEndsGather, kPassedOver, kWorldTurn, kLocalTurn };
constexpr std::array<uint8_t, 256> kRoadClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int k = 0; k < kKindRoads; ++k) {
    if (kFastKinds[k] == Kind::Value) continue;
    for (int e = 0; e < kEaseRoads; ++e) {
      const bool turn = (kFastKinds[k] == Kind::Rotation || kFastKinds[k] == Kind::LocalRotation) && e < 6;
      classes[static_cast<size_t>(1 + (kKindRoads + k) * kEaseRoads + e)] = !turn ? kPassedOver
                                                                            : kFastKinds[k] == Kind::Rotation
                                                                                ? kWorldTurn
                                                                                : kLocalTurn;
    }
  }
  for (int e = 0; e < kEaseRoads; ++e) classes[static_cast<size_t>(kChildMoveRoad + e)] = kPassedOver;
  return classes;
}();

// FastEase for the curves of the turn roads, with no call in it: a call would send every lane's
// values through the stack.
[[gnu::always_inline]] inline float TurnEase(Ease ease, float t) {
  switch (ease) {
    case Ease::InQuad:
      return FastEase(Ease::InQuad, t);
    case Ease::OutQuad:
      return FastEase(Ease::OutQuad, t);
    case Ease::InOutQuad:
      return FastEase(Ease::InOutQuad, t);
    case Ease::InCubic:
      return FastEase(Ease::InCubic, t);
    case Ease::OutCubic:
      return FastEase(Ease::OutCubic, t);
    default:
      return t;  // Linear: the turn roads take no other curve
  }
}

// The lerp of a turn road's entry at time `to`, as FastStep and Render build it; most lanes have
// curve E.
template <int E>
[[gnu::always_inline]] inline Float4 TurnLerp(double to, uint8_t flags, Ease ease, const FastMove& m) {
  const float x = LoopFraction(m, flags, to);
  return LerpEnds(m, ease == kFastEases[E] ? FastEase(kFastEases[E], x) : TurnEase(ease, x));
}

using TurnMask = int32_t __attribute__((vector_size(16)));
// A turn about z alone (IsTurnAboutZ) whose half angle needs no fmod (under 360 degrees in size,
// so finite): x and y are zeros, z under 720 in size (the largest float below it is the bound);
// the single road takes every other case. One compare of the components' sizes (their bits less
// the sign): lanes x, y and z of the mask.
[[gnu::always_inline]] inline TurnMask SideBySideMask(Float4 r) {
  constexpr Float4 kBound = {0.0f, 0.0f, 0x1.67fffep9f, std::numeric_limits<float>::infinity()};
  return std::bit_cast<Float4>(std::bit_cast<TurnMask>(r) & INT32_MAX) <= kBound;
}

// Lane j of a pair of built turns (about z: (c, +0, +0, s)).
[[gnu::always_inline]] inline Quaternion PairTurn(const Quat::Detail::TurnPair& p, size_t j) {
  return Quaternion(p.c[j], 0.0f, 0.0f, p.s[j]);
}

// The write of a built turn: Normalize's test was done with it.
[[gnu::always_inline]] inline void WriteTurn(Transform& t, const Quaternion& q, bool offUnit, uint64_t stamp) {
  if (offUnit) [[unlikely]]
    PoseWriter::SetLocalRotation(t, q);  // its Normalize divides
  else
    PoseWriter::SetUnitLocalRotation(t, q, stamp);
}

// Whether `road` is a turn road of the same kind as `first`, itself the turn road of curve E: a
// kind's turn roads are six in a row, one per curve of kFastEases.
template <int E>
[[gnu::always_inline]] inline bool SameTurnKind(uint8_t road, uint8_t first) {
  return static_cast<unsigned>(road - (first - E)) < 6u;
}

// A run from entry i: the entries on its road with its flags that are neither on their last
// frame nor with a dead target or a parent (a world rotation under a parent takes the setter's
// road). The entries' flags are the first one's, so is their step. A mixed run takes the entries
// of its kind on any turn road's curve (a row of turns started with different curves), each lane
// on its own curve. How many it stepped, 0 for fewer than two (and for a mixed run that leaves
// the side-by-side range, which the gather then takes).
template <Kind K, int E, bool Mixed>
[[gnu::noinline]] size_t StepTurnRun(const ActiveEntry* entries, const FastMove* moves, double* elapsed, size_t i,
                                     size_t n, const double* step, bool checkDeaths) {
  const ActiveEntry& first = entries[i];
  const double dt = step[first.flags & ActiveEntry::kUnscaled];
  if (!(dt > 0.0)) return 0;
  size_t count = 0;
  double to[kTurnLanes];
  for (; count < kTurnLanes && i + count < n; ++count) {
    const ActiveEntry& a = entries[i + count];
    const FastMove& m = moves[i + count];
    if (Mixed ? !SameTurnKind<E>(a.road, first.road) : a.road != first.road) break;
    if (a.flags != first.flags) break;
    const double t = elapsed[i + count] + dt;
    if (TargetDied<K>(m, checkDeaths) || !(t < m.loopEnd)) break;
    if (K == Kind::Rotation && m.transform->Parent()) break;
    to[count] = t;
  }
  if (count < 2) return 0;
  // Lanes past the run repeat its first entry, so every lane computes a real turn.
  const FastMove* lane[kTurnLanes];
  Ease ease[kTurnLanes];
  for (size_t j = 0; j < kTurnLanes; ++j) {
    const size_t at = i + (j < count ? j : 0);
    lane[j] = &moves[at];
    ease[j] = Mixed ? entries[at].ease : kFastEases[E];
    if (j >= count) to[j] = to[0];
  }
  float z[kTurnLanes];
  TurnMask within = ~TurnMask{};
#pragma GCC unroll 4
  for (size_t j = 0; j < kTurnLanes; ++j) {
    const Float4 r = TurnLerp<E>(to[j], first.flags, ease[j], *lane[j]);
    within &= SideBySideMask(r);
    z[j] = r[2];
  }
  if (!(within[0] & within[1] & within[2])) {
    if constexpr (Mixed) return 0;
    // The run as the single road steps it (every entry passed that road's checks above, so each
    // step is done), so the next entry does not build the same lanes again.
    for (size_t j = 0; j < count; ++j)
      (void)FastStep<K, E, true>(entries[i + j], moves[i + j], elapsed[i + j], step, checkDeaths);
    return count;
  }
  const Quat::Detail::TurnPair turn[2] = {Quat::Detail::TurnsAboutZ(z[0], z[1]), Quat::Detail::TurnsAboutZ(z[2], z[3])};
  const uint64_t stamp = PoseWriter::Clock();  // what StampPose reads: nothing moves it here
  for (size_t j = 0; j < count; ++j) {
    const Quat::Detail::TurnPair& p = turn[j / 2];
    WriteTurn(*lane[j]->transform, PairTurn(p, j % 2), p.offUnit & (1 << (j % 2)), stamp);
    elapsed[i + j] = to[j];
  }
  return count;
}

// The lanes of the frame loop's last gather that it has yet to reach.
struct TurnBatch {
  size_t scannedTo = 0;  // entries below it were looked at by the last gather
  uint32_t next = 0, count = 0;
  uint32_t index[kTurnLanes];
  double to[kTurnLanes];
  Transform* target[kTurnLanes];
  // Whole quaternions, each written by one store and read back by one load: built from the pairs
  // as the loop reaches them, their halves went through the stack and came back as one load that
  // waits for both stores to leave the core.
  Quaternion turn[kTurnLanes];
  uint32_t offUnit = 0;  // bit j: lane j fails the unit test

  // After a full step, whose callbacks may have changed anything a lane read. (A gather ends
  // before an entry that takes it, so this holds the rule should a step take it unforeseen.)
  void Forget() { scannedTo = 0, next = 0, count = 0; }
  [[gnu::always_inline]] void WriteNext(double* elapsed) {
    const uint32_t j = next++;
    WriteTurn(*target[j], turn[j], offUnit & (1u << j), PoseWriter::Clock());
    elapsed[index[j]] = to[j];
  }
};

// The lanes within the window from entry i, a turn road's that is not in a run: when i is a lane
// and there are two or more, builds them, writes i's and those right after it, and keeps the
// others for the loop; returns how many it wrote. Sets how far it looked either way, so the
// entries it passed over do not look again in this frame.
template <int E>
[[gnu::noinline]] size_t GatherTurns(TurnBatch& b, const ActiveEntry* entries, const FastMove* moves, double* elapsed,
                                     size_t i, size_t n, const double* step, bool checkDeaths) {
  b.next = b.count = 0;
  const size_t end = std::min(n, i + kTurnWindow);
  // A turn with no other within reach (one among other kinds) looks no further than this.
  size_t j = i + 1;
  while (j < end && kRoadClasses[entries[j].road] == kPassedOver) ++j;
  b.scannedTo = j;
  if (j == end || kRoadClasses[entries[j].road] == kEndsGather) return 0;
  b.scannedTo = i + 1;
  uint32_t index[kTurnLanes];
  double to[kTurnLanes];
  uint32_t count = 0;
  for (j = i; j < end && count < kTurnLanes; ++j) {
    const ActiveEntry& a = entries[j];
    const uint8_t road = kRoadClasses[a.road];
    if (road == kEndsGather) break;
    const FastMove& m = moves[j];
    // What FastStep tells apart, in its order: the full step comes for a dead target or a last
    // frame; a zero step writes nothing. (Every entry here moves a transform.)
    if (TargetDied<Kind::Position>(m, checkDeaths)) break;
    const double dt = step[a.flags & ActiveEntry::kUnscaled];
    if (dt <= 0.0) {
      if (j == i) return 0;
      continue;
    }
    const double t = elapsed[j] + dt;
    if (!(t < m.loopEnd)) break;
    if (road == kPassedOver) continue;
    if (road == kWorldTurn && m.transform->Parent()) {
      if (j == i) return 0;
      continue;
    }
    index[count] = static_cast<uint32_t>(j);
    to[count] = t;
    ++count;
  }
  b.scannedTo = j;
  if (count < 2) return 0;
  // Lanes past the gather repeat its first, so every lane computes a real turn.
  for (uint32_t k = count; k < kTurnLanes; ++k) {
    index[k] = index[0];
    to[k] = to[0];
  }
  float z[kTurnLanes];
  TurnMask in[kTurnLanes];
#pragma GCC unroll 4
  for (size_t k = 0; k < kTurnLanes; ++k) {
    const ActiveEntry& a = entries[index[k]];
    const Float4 r = TurnLerp<E>(to[k], a.flags, a.ease, moves[index[k]]);
    in[k] = SideBySideMask(r);
    z[k] = r[2];
  }
  const TurnMask within = in[0] & in[1] & in[2] & in[3];
  if (!(within[0] & within[1] & within[2])) [[unlikely]] {
    // The lanes before the first one off the side-by-side range stay; it and those after it
    // gather again when the loop reaches them.
    uint32_t kept = 0;
    while (kept < count && (in[kept][0] & in[kept][1] & in[kept][2])) ++kept;
    b.scannedTo = index[kept];
    if (kept < 2) return 0;
    count = kept;
#pragma GCC unroll 4
    for (uint32_t k = 0; k < kTurnLanes; ++k)
      if (k >= count) z[k] = z[0];
  }
  const Quat::Detail::TurnPair pairs[2] = {Quat::Detail::TurnsAboutZ(z[0], z[1]),
                                           Quat::Detail::TurnsAboutZ(z[2], z[3])};
#pragma GCC unroll 4
  for (size_t k = 0; k < kTurnLanes; ++k) {
    b.index[k] = index[k];
    b.to[k] = to[k];
    b.target[k] = moves[index[k]].transform;
    b.turn[k] = PairTurn(pairs[k / 2], k % 2);
  }
  b.offUnit = static_cast<uint32_t>(pairs[0].offUnit | (pairs[1].offUnit << 2));
  b.count = count;
  // i's lane, and those right after it in the list (a row of turns on several curves), now.
  do b.WriteNext(elapsed);
  while (b.next < count && index[b.next] == i + b.next);
  return b.next;
}

// One frame of an entry on a turn road, and of those right after it that were built with it: how
// many.
template <Kind K, int E>
[[gnu::always_inline]] inline size_t StepTurn(TurnBatch& b, const ActiveEntry* entries, const FastMove* moves,
                                              double* elapsed, size_t i, size_t n, const double* step, bool checkDeaths,
                                              StepResult& done) {
  done = kDone;
  if (i < b.scannedTo) {
    if (b.next < b.count && b.index[b.next] == i) {
      b.WriteNext(elapsed);
      return 1;
    }
  } else {
    // A run needs the next entry with these flags, on this road or, for a mixed run, on another
    // turn road of this kind.
    if (i + 1 < n && entries[i + 1].flags == entries[i].flags) {
      const uint8_t next = entries[i + 1].road;
      if (next == entries[i].road) {
        if (const size_t run = StepTurnRun<K, E, false>(entries, moves, elapsed, i, n, step, checkDeaths)) return run;
      } else if (SameTurnKind<E>(next, entries[i].road)) {
        if (const size_t run = StepTurnRun<K, E, true>(entries, moves, elapsed, i, n, step, checkDeaths)) return run;
      }
    }
    if (const size_t wrote = GatherTurns<E>(b, entries, moves, elapsed, i, n, step, checkDeaths)) return wrote;
  }
  done = FastStep<K, E, true>(entries[i], moves[i], elapsed[i], step, checkDeaths);
  return 1;
}

// One frame of a fast sequence: what RenderSequence, RenderLocal and the child's Goto do while one
// child runs within one of its loops, nothing else on the timeline is reached and the sequence
// stays in one forward loop. The sequence's local time, the child's elapsed time and its item's
// local time are kept in the fast state until something may read them (WriteBackFastSequence).
// Specialised per road of the running child (K, Plain and E as for FastStep).
template <Kind K, bool Plain, int E>
[[gnu::noinline]] StepResult SequenceStep(const ActiveEntry& a, const FastMove& m, double& elapsed, const double* step,
                                          bool checkDeaths) {
  Extras& x = *m.value;
  Extras::SequenceFast& f = x.seqFast;
  if (f.target && f.target->IsDestroyed()) [[unlikely]]
    return kFull;
  constexpr Kind kTarget = K == Kind::Value ? Kind::Value : Kind::Position;  // a value's, or a transform's
  if (TargetDied<kTarget>(f.move, checkDeaths)) [[unlikely]]
    return kFull;
  const double dt = step[a.flags & ActiveEntry::kUnscaled];
  if (dt <= 0.0) [[unlikely]]
    return kDone;
  const double to = elapsed + dt;
  if (!(to < m.loopEnd)) [[unlikely]]
    return kFull;
  const double local = FastSequenceLocal(to, m);
  if (!(local < f.limit)) [[unlikely]]
    return kFull;
  const double lt = std::clamp(local - f.itemStart, 0.0, f.itemSpan);
  if (lt > f.itemSpan - 1e-6) [[unlikely]]
    return kFull;  // the child's last frame
  const double childTime = lt - f.childDelay;
  if (!(childTime >= 0.0 && childTime < f.move.loopEnd)) [[unlikely]]
    return kFull;
  elapsed = to;
  f.unwritten = true;
  StepResult result = kDone;
  if (lt != f.lastLocal) {
    f.lastLocal = lt;
    result = Render<K, Plain>(f.move, f.flags, RoadEase<E>(f.ease, LoopFraction(f.move, f.flags, childTime)));
  }
  return result;
}

}  // namespace

void TweenModule::Update() {
  if (active_.Empty()) return;
  const float scaled = Time::DeltaTime();
  const float unscaled = Time::UnscaledDeltaTime();
  const double step[2] = {scaled, unscaled};
  ++depth_;
  const size_t n = active_.Size();
  // Local views of the arrays; a full step may run callbacks that add tweens, so they are taken
  // again after each one.
  const ActiveEntry* entries = active_.entries.data();
  const FastMove* moves = active_.moves.data();
  double* elapsed = active_.elapsed.data();
  const uint64_t deaths = Transform::WatchedDeaths();
  bool checkDeaths = deaths != seenDeaths_;
  TurnBatch turns;
  for (size_t i = 0; i < n; ++i) {
    const ActiveEntry& a = entries[i];
    StepResult done;
    switch (a.road) {
#define KEL_TURN_ROAD(k, e)                                                                             \
  case 1 + (kKindRoads + (k)) * kEaseRoads + (e):                                                       \
    i += StepTurn<kFastKinds[k], e>(turns, entries, moves, elapsed, i, n, step, checkDeaths, done) - 1; \
    break;
      KEL_TURN_ROAD(4, 0)
      KEL_TURN_ROAD(4, 1)
      KEL_TURN_ROAD(4, 2)
      KEL_TURN_ROAD(4, 3)
      KEL_TURN_ROAD(4, 4)
      KEL_TURN_ROAD(4, 5)
      KEL_TURN_ROAD(5, 0)
      KEL_TURN_ROAD(5, 1)
      KEL_TURN_ROAD(5, 2)
      KEL_TURN_ROAD(5, 3)
      KEL_TURN_ROAD(5, 4)
      KEL_TURN_ROAD(5, 5)
#undef KEL_TURN_ROAD
#define KEL_FAST_ROAD(p, k, e)                                                               \
  case 1 + ((p)*kKindRoads + (k)) * kEaseRoads + (e):                                        \
    done = FastStep<kFastKinds[k], e, (p) == 1>(a, moves[i], elapsed[i], step, checkDeaths); \
    break;
#define KEL_FAST_KIND(p, k) \
  KEL_FAST_ROAD(p, k, 0)    \
  KEL_FAST_ROAD(p, k, 1)    \
  KEL_FAST_ROAD(p, k, 2) KEL_FAST_ROAD(p, k, 3) KEL_FAST_ROAD(p, k, 4) KEL_FAST_ROAD(p, k, 5) KEL_FAST_ROAD(p, k, 6)
      KEL_FAST_KIND(0, 0)
      KEL_FAST_KIND(0, 1)
      KEL_FAST_KIND(0, 2)
      KEL_FAST_KIND(0, 3)
      KEL_FAST_KIND(0, 4)
      KEL_FAST_KIND(0, 5)
      KEL_FAST_KIND(0, 6)
      KEL_FAST_KIND(0, 7)
      KEL_FAST_KIND(1, 0)
      KEL_FAST_KIND(1, 1)
      KEL_FAST_KIND(1, 2)
      KEL_FAST_KIND(1, 3)
      KEL_FAST_ROAD(1, 4, 6)
      KEL_FAST_ROAD(1, 5, 6)
      KEL_FAST_KIND(1, 6)
#undef KEL_FAST_KIND
#undef KEL_FAST_ROAD
#define KEL_SEQUENCE_ROAD(p, k, e)                                                               \
  case kSequenceRoad + ((p)*kKindRoads + (k)) * kEaseRoads + (e):                                \
    done = SequenceStep<kFastKinds[k], (p) == 1, e>(a, moves[i], elapsed[i], step, checkDeaths); \
    break;
#define KEL_SEQUENCE_KIND(p, k) \
  KEL_SEQUENCE_ROAD(p, k, 0)    \
  KEL_SEQUENCE_ROAD(p, k, 1)    \
  KEL_SEQUENCE_ROAD(p, k, 2)    \
  KEL_SEQUENCE_ROAD(p, k, 3) KEL_SEQUENCE_ROAD(p, k, 4) KEL_SEQUENCE_ROAD(p, k, 5) KEL_SEQUENCE_ROAD(p, k, 6)
      KEL_SEQUENCE_KIND(0, 0)
      KEL_SEQUENCE_KIND(0, 1)
      KEL_SEQUENCE_KIND(0, 2)
      KEL_SEQUENCE_KIND(0, 3)
      KEL_SEQUENCE_KIND(0, 4)
      KEL_SEQUENCE_KIND(0, 5)
      KEL_SEQUENCE_KIND(0, 6)
      KEL_SEQUENCE_KIND(0, 7)
      KEL_SEQUENCE_KIND(1, 0)
      KEL_SEQUENCE_KIND(1, 1)
      KEL_SEQUENCE_KIND(1, 2)
      KEL_SEQUENCE_KIND(1, 3)
      KEL_SEQUENCE_KIND(1, 4)
      KEL_SEQUENCE_KIND(1, 5)
      KEL_SEQUENCE_KIND(1, 6)
#undef KEL_SEQUENCE_KIND
#undef KEL_SEQUENCE_ROAD
#define KEL_CHILD_MOVE_ROAD(e)                                                                  \
  case kChildMoveRoad + (e):                                                                    \
    done = FastStep<Kind::Position, e, true, true>(a, moves[i], elapsed[i], step, checkDeaths); \
    break;
      KEL_CHILD_MOVE_ROAD(0)
      KEL_CHILD_MOVE_ROAD(1)
      KEL_CHILD_MOVE_ROAD(2)
      KEL_CHILD_MOVE_ROAD(3)
      KEL_CHILD_MOVE_ROAD(4)
      KEL_CHILD_MOVE_ROAD(5)
      KEL_CHILD_MOVE_ROAD(6)
#undef KEL_CHILD_MOVE_ROAD
      default:
        done = kFull;
        break;
    }
    if (done == kDone) [[likely]]
      continue;
    // The full step: a slow record, or a fast one on its completing frame or with a dead target.
    if (a.road) Demote(At(a.slot));
    if (done == kThrew)
      Kill(a.slot, false);
    else
      Step(i, scaled, unscaled);
    entries = active_.entries.data();
    moves = active_.moves.data();
    elapsed = active_.elapsed.data();
    // Its callbacks may have destroyed objects that later entries move, and changed what a gather
    // of turns read.
    checkDeaths = checkDeaths || Transform::WatchedDeaths() != deaths;
    turns.Forget();
  }
  // Deaths during this loop are checked again next frame.
  seenDeaths_ = deaths;
  --depth_;
  Flush();
}

bool TweenModule::FillFast(Record& r, FastMove& m, uint8_t& flags, bool& plain) {
  // Only what the fast loop reproduces exactly: a full-vector move, anchor move, rotation, scale or
  // path of the transform that is also the target (its destroyed flag then sits on the object
  // being written), or a value tween (of any width, any target), within one loop of a restarting
  // or yoyo tween, with the ease's default shape and nothing to call before the frame that ends
  // the loop, which always takes the full step.
  const int kind = KindRoad(r.kind);
  if (kind < 0 || r.ease == Ease::Custom || r.duration <= 0.0f) return false;
  if (r.kind != Kind::Value && r.axisMask != FullMask(r.kind)) return false;
  if (r.loops != 1 && r.loopType == LoopType::Incremental) return false;
  if (UsesShape(r.ease) && (r.easeParam >= 0.0f || r.easePeriod > 0.0f)) return false;
  if (r.extras && r.extras->onUpdate) return false;
  if (r.kind == Kind::Value) {
    // Any target (or none): its destroyed flag is read every frame.
    if (!r.extras) return false;
  } else if (!r.transform || r.target.get() != static_cast<Object*>(r.transform)) {
    return false;
  }
  if (r.kind == Kind::Path && !(r.extras && r.extras->path && r.extras->path->samples.size() <= UINT32_MAX))
    return false;
  // The loop the record is in, as Locate finds it, and the first elapsed time that Locate puts in
  // a later loop (division is monotonic, so every time below it stays in this loop).
  const double d = r.duration;
  if (r.loops >= 0 && r.elapsed >= Full(r)) return false;
  const double n = std::floor(r.elapsed / d);
  if (n > 2.0e9) return false;
  double loopEnd = (n + 1.0) * d;
  if (r.loops >= 0) loopEnd = std::min(loopEnd, Full(r));
  while (loopEnd > 0.0 && std::floor(std::nextafter(loopEnd, 0.0) / d) > n) loopEnd = std::nextafter(loopEnd, 0.0);
  const bool back = r.loopType == LoopType::Yoyo && (static_cast<int64_t>(n) & 1);
  m.duration = d;
  m.loopStart = n * d;
  m.loopEnd = loopEnd;
  m.ends.start = Float4{r.start.x, r.start.y, r.start.z, r.start.w};
  m.ends.end = Float4{r.end.x, r.end.y, r.end.z, r.end.w};
  plain = false;
  if (r.kind == Kind::Value) {
    m.value = r.extras.get();
    m.value->fastTarget = r.target.get();
  } else {
    r.transform->WatchDestruction();
    m.transform = r.transform;
    if (r.kind == Kind::Path) {
      const PathData& path = *r.extras->path;
      m.path = FastMove::Path{&path,       path.samples.data(), static_cast<uint32_t>(path.samples.size()),
                              path.length, path.lastSegment,    !path.local && path.options.lookAhead < 0.0f};
    }
    // Exact Transforms (exact RectTransforms for anchor moves), whose change hook is empty, have
    // their pose written directly.
    plain = typeid(*r.transform) == (r.kind == Kind::AnchorPosition ? typeid(RectTransform) : typeid(Transform));
  }
  flags = static_cast<uint8_t>((r.unscaled ? ActiveEntry::kUnscaled : 0) | (back ? ActiveEntry::kBackwards : 0) |
                               (r.kind == Kind::Value ? r.axisMask << ActiveEntry::kMaskShift : 0));
  return true;
}

void TweenModule::TryPromote(size_t index) {
  ActiveEntry& a = active_.entries[index];
  Record& r = At(a.slot);
  if (r.fast || !r.alive || r.nested || !r.playing || !r.started || !r.delayDone || r.complete) return;
  if (r.activeIndex != index) return;
  if (r.kind == Kind::Sequence) {
    TryPromoteSequence(index);
    return;
  }
  uint8_t flags = 0;
  bool plain = false;
  if (!FillFast(r, active_.moves[index], flags, plain)) return;
  active_.elapsed[index] = r.elapsed;
  a.kind = r.kind;
  a.ease = r.ease;
  a.flags = flags;
  if (plain && r.kind == Kind::Position && r.transform->Parent())
    a.road = static_cast<uint8_t>(kChildMoveRoad + EaseRoad(r.ease));
  else
    a.road = static_cast<uint8_t>(1 + KindEaseRoad(plain, r.kind, r.ease));
  r.fast = true;
}

void TweenModule::TryPromoteSequence(size_t index) {
  ActiveEntry& a = active_.entries[index];
  Record& s = At(a.slot);
  // A linear sequence in a forward loop, with no per-frame callback of its own.
  if (s.ease != Ease::Linear || s.duration <= 0.0f || !s.extras || s.extras->onUpdate) return;
  const double d = s.duration;
  if (s.loops >= 0 && s.elapsed >= Full(s)) return;
  const double n = std::floor(s.elapsed / d);
  if (n > 2.0e9) return;
  if (s.loopType == LoopType::Yoyo && (static_cast<int64_t>(n) & 1)) return;
  double loopEnd = (n + 1.0) * d;
  if (s.loops >= 0) loopEnd = std::min(loopEnd, Full(s));
  while (loopEnd > 0.0 && std::floor(std::nextafter(loopEnd, 0.0) / d) > n) loopEnd = std::nextafter(loopEnd, 0.0);
  Extras& x = *s.extras;
  const double local = x.seqLocal;
  if (local != std::clamp(s.elapsed - n * d, 0.0, d)) return;  // rendered elsewhere than it stands
  // Exactly one child runs now; every other item is finished, or waits for a local time that then
  // bounds the fast road.
  double limit = std::numeric_limits<double>::infinity();
  SequenceItem* running = nullptr;
  for (SequenceItem& item : x.items) {
    if (item.slot == 0) {
      if (item.callback && item.start > local) limit = std::min(limit, item.start);
      continue;
    }
    const Record& c = At(item.slot);
    if (!c.alive) continue;
    if (c.target && c.target->IsDestroyed()) return;
    if (!c.startFired && local < item.start) {
      limit = std::min(limit, item.start);  // not reached yet
      continue;
    }
    if (!c.startFired) return;  // inside its delay: its item moves every frame
    double lt = std::clamp(local - item.start, 0.0, item.span);
    if (lt > item.span - 1e-6) lt = item.span;
    if (lt != item.lastLocal) return;  // the full step would render it now
    if (local < item.start) {
      limit = std::min(limit, item.start);  // back at its start (a new loop) until reached again
      continue;
    }
    if (lt >= item.span) continue;  // finished: stays at its end
    if (running) return;            // two children at once
    running = &item;
  }
  if (!running) return;
  Record& c = At(running->slot);
  if (c.complete || running->lastLocal - c.delay < 0.0) return;
  Extras::SequenceFast f;
  bool plain = false;
  if (!FillFast(c, f.move, f.flags, plain)) return;
  f.child = &c;
  f.item = running;
  f.itemStart = running->start;
  f.itemSpan = running->span;
  f.childDelay = c.delay;
  f.lastLocal = running->lastLocal;
  f.target = s.target.get();
  f.limit = limit;
  f.ease = c.ease;
  x.seqFast = f;
  FastMove& m = active_.moves[index];
  m.value = &x;
  m.duration = d;
  m.loopStart = n * d;
  m.loopEnd = loopEnd;
  active_.elapsed[index] = s.elapsed;
  a.kind = s.kind;
  a.ease = s.ease;
  a.flags = s.unscaled ? ActiveEntry::kUnscaled : 0;
  // FillFast leaves a value child not plain: its setter is any object's, on the one value road.
  a.road = static_cast<uint8_t>(kSequenceRoad + KindEaseRoad(plain, c.kind, c.ease));
  s.fast = true;
}

}  // namespace Engine::TweenDetail
