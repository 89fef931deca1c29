/*
 * Implements the tween and sequence handles and the shortcuts that create tweens or control those
 * of a target. A handle holds just a slot and a generation; the state lives in records owned by
 * TweenModule. Creation functions take a slot and fill in its record, and later calls look the
 * record up again, so a handle whose tween has ended does nothing or reports defaults. Playback
 * and timing calls leave a tween nested in a sequence alone. A sequence has to be assembled before
 * it starts, since its building calls are refused afterwards.
 */
#include "engine/tween/tween.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tween_engine.hpp"

namespace Engine {

using TweenDetail::Kind;
using TweenDetail::Record;
using TweenDetail::TweenModule;

namespace {

// Runs `f` on the live record behind a handle; a dead handle is left alone.
template <class F>
void WithRecord(uint32_t slot, uint32_t generation, F&& f) {
  // With no module or no live record `f` is not run, so callers that need a result set a default
  // before calling.
  auto* m = TweenModule::TryGet();
  if (!m) return;
  if (Record* r = m->Find(slot, generation)) f(*m, *r);
}

// The same for queries: the record may stay on the fast path.
template <class F>
void ReadRecord(uint32_t slot, uint32_t generation, F&& f) {
  // `f` gets a const record, so a query cannot alter the tween.
  auto* m = TweenModule::TryGet();
  if (!m) return;
  if (const Record* r = m->Peek(slot, generation)) f(*m, *r);
}

// A fresh value tween of `dims` lanes; `fill` stores the caller's getter and setter in its extras.
template <class Fill>
Tween MakeValue(const Vector4& end, float duration, uint8_t dims, Fill&& fill) {
  // `dims` is a bit mask rather than a count: 0x1 for one lane, 0x3 for two, 0x7 for three and 0xF
  // for four. Slot 0 means that no record could be made, and the caller gets an empty handle.
  auto& m = TweenModule::Get();
  const uint32_t slot = m.Create(Kind::Value, duration);
  if (!slot) return {};
  Record& r = m.At(slot);
  r.end = end;
  r.axisMask = dims;
  fill(m.ExtrasOf(r));
  return m.Handle(slot);
}

// Gives an empty handle when the target is destroyed or not owned by a shared pointer, before a
// slot is taken. `mask` can only remove lanes from those Create set for this kind; the default 0xF
// leaves them as they are.
Tween MakeTransform(Kind kind, Transform& target, const Vector4& end, float duration, uint8_t mask = 0xF) {
  if (target.IsDestroyed()) return {};
  auto owner = target.weak_from_this().lock();
  if (!owner) return {};
  auto& m = TweenModule::Get();
  const uint32_t slot = m.Create(kind, duration);
  if (!slot) return {};
  Record& r = m.At(slot);
  r.transform = &target;
  r.target = std::move(owner);
  r.end = end;
  r.axisMask = static_cast<uint8_t>(r.axisMask & mask);
  return m.Handle(slot);
}

// Puts `end` in one lane and masks out the rest, so the other axes stay free for other tweens or
// code. Axis 1 gives the vector (0, end, 0, 0) and the mask 0b0010.
Tween MakeAxis(Kind kind, Transform& target, int axis, float end, float duration) {
  Vector4 v(0.0f);
  v[axis] = end;
  return MakeTransform(kind, target, v, duration, static_cast<uint8_t>(1u << axis));
}

// The end vector is a zero placeholder because the goal comes from the waypoints. If the transform
// tween could not be made, the lookup finds no record, the waypoints are dropped and the empty
// handle is returned.
Tween MakePath(Transform& target, std::vector<Vector3> waypoints, float duration, PathOptions options, bool local) {
  Tween t = MakeTransform(Kind::Path, target, Vector4(0.0f), duration);
  auto& m = TweenModule::Get();
  if (Record* r = m.Find(t.Slot(), TweenAccess::Generation(t))) {
    auto path = std::make_unique<TweenDetail::PathData>();
    path->waypoints = std::move(waypoints);
    path->options = options;
    path->local = local;
    m.ExtrasOf(*r).path = std::move(path);
  }
  return t;
}

}  // namespace

// Tween

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  // Checked before a record is created, so a throw leaves no half-filled slot behind. The lambda
  // below may capture by reference because it runs within this call.
  if (!getter || !setter) throw std::invalid_argument("Tween::To needs a getter and a setter.");
  return MakeValue(Vector4(end, 0.0f, 0.0f, 0.0f), duration, 0x1, [&](TweenDetail::Extras& x) {
    x.get1 = std::move(getter);
    x.set1 = std::move(setter);
  });
}

Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration) {
  if (!getter || !setter) throw std::invalid_argument("Tween::To needs a getter and a setter.");
  return MakeValue(Vector4(end, 0.0f, 0.0f), duration, 0x3, [&](TweenDetail::Extras& x) {
    x.get2 = std::move(getter);
    x.set2 = std::move(setter);
  });
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
  if (!getter || !setter) throw std::invalid_argument("Tween::To needs a getter and a setter.");
  return MakeValue(Vector4(end, 0.0f), duration, 0x7, [&](TweenDetail::Extras& x) {
    x.get3 = std::move(getter);
    x.set3 = std::move(setter);
  });
}

Tween Tween::To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 end, float duration) {
  if (!getter || !setter) throw std::invalid_argument("Tween::To needs a getter and a setter.");
  return MakeValue(end, duration, 0xF, [&](TweenDetail::Extras& x) {
    x.get4 = std::move(getter);
    x.set4 = std::move(setter);
  });
}

bool Tween::IsActive() const {
  bool active = false;
  ReadRecord(slot_, generation_, [&](TweenModule&, const Record&) { active = true; });
  return active;
}

bool Tween::IsPlaying() const {
  bool playing = false;
  // The playing flag alone is not enough, as it can still be set on a tween that has completed.
  ReadRecord(slot_, generation_, [&](TweenModule&, const Record& r) { playing = r.playing && !r.complete; });
  return playing;
}

bool Tween::IsComplete() const {
  bool complete = false;
  ReadRecord(slot_, generation_, [&](TweenModule&, const Record& r) { complete = r.complete; });
  return complete;
}

bool Tween::IsNested() const {
  bool nested = false;
  ReadRecord(slot_, generation_, [&](TweenModule&, const Record& r) { nested = r.nested; });
  return nested;
}

// Without loops this is the position inside the current pass: with duration 2, an elapsed time of
// 5 gives 1. At an exact multiple the remainder is 0, which is right for a pass about to begin,
// but a completed tween reports the full duration instead: 6 gives 2.
float Tween::Elapsed(bool includeLoops) const {
  double value = 0.0;
  ReadRecord(slot_, generation_, [&](TweenModule&, const Record& r) {
    value = r.elapsed;
    if (!includeLoops && r.duration > 0.0f) {
      value = std::fmod(r.elapsed, static_cast<double>(r.duration));
      if (value == 0.0 && r.elapsed > 0.0 && r.complete) value = r.duration;
    }
  });
  return static_cast<float>(value);
}

float Tween::Duration(bool includeLoops) const {
  double value = 0.0;
  ReadRecord(slot_, generation_,
             [&](TweenModule& m, const Record& r) { value = includeLoops ? m.Full(r) : r.duration; });
  return static_cast<float>(value);
}

// A zero-length tween cannot be divided into passes, so once complete it reports its loop setting,
// or 1 when endless. Otherwise elapsed time is divided by the duration: 5 seconds at duration 2 is
// 2 loops. The count is capped at the loop setting, or for endless tweens at 2e9 so that the cast
// fits an int.
int Tween::CompletedLoops() const {
  int loops = 0;
  ReadRecord(slot_, generation_, [&](TweenModule&, const Record& r) {
    if (r.duration <= 0.0f) {
      loops = r.complete ? std::max(1, r.loops) : 0;
    } else {
      const double n = std::floor(r.elapsed / r.duration);
      loops = static_cast<int>(r.loops >= 0 ? std::min<double>(n, r.loops) : std::min(n, 2.0e9));
    }
  });
  return loops;
}

// -1 and 0 ask Evaluate for the curve family's own defaults, clearing values left by an earlier
// call.
Tween Tween::SetEase(Ease ease) const { return SetEase(ease, -1.0f, 0.0f); }

Tween Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    r.ease = ease;
    r.easeParam = overshootOrAmplitude;
    r.easePeriod = period;
  });
  return *this;
}

// An empty function selects the default ease, so Ease::Custom is never set here without a curve to
// call.
Tween Tween::SetEase(std::function<float(float)> curve) const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (!curve) {
      r.ease = Eases::kDefault;
      return;
    }
    r.ease = Ease::Custom;
    m.ExtrasOf(r).curve = std::move(curve);
  });
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    if (r.nested) return;
    r.delay = std::max(0.0f, seconds);
  });
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    if (r.nested) return;
    // Every negative count is stored as -1, meaning endless, and 0 becomes one pass. Other code
    // can then test for endless with loops < 0.
    r.loops = loops < 0 ? -1 : std::max(1, loops);
    r.loopType = type;
  });
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) { r.relative = relative; });
  return *this;
}

// Has no effect once the tween has started, nor on sequences, callbacks and paths. The flags are
// set before Startup so that they are in place when the start and end values are worked out.
Tween Tween::From(bool relative) const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (r.started || r.kind == Kind::Sequence || r.kind == Kind::Callback || r.kind == Kind::Path) return;
    r.from = true;
    r.fromRelative = relative;
    const uint32_t slot = slot_;
    m.Startup(slot);
    // Jumps to the start value now, so nothing shows the end value for a frame.
    if (r.alive) m.Apply(r, 0, 0.0);
  });
  return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    // Ignored after the start.
    if (!r.started) r.speedBased = speedBased;
  });
  return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) { r.unscaled = unscaledTime; });
  return *this;
}

Tween Tween::SetTarget(const Ref<Object>& target) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    // A null, expired or destroyed target leaves the current one in place.
    auto owner = target.Owner().lock();
    if (owner && !owner->IsDestroyed()) r.target = std::move(owner);
  });
  return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) { r.autoKill = autoKill; });
  return *this;
}

// Defines one setter per callback. Each stores into a single field of the extras, so a second call
// replaces the earlier callback, and an empty one removes it.
#define KEL_TWEEN_CALLBACK(Name, field)                                                                            \
  Tween Tween::Name(TweenCallback callback) const {                                                                \
    WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) { m.ExtrasOf(r).field = std::move(callback); }); \
    return *this;                                                                                                  \
  }
KEL_TWEEN_CALLBACK(OnStart, onStart)
KEL_TWEEN_CALLBACK(OnUpdate, onUpdate)
KEL_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
KEL_TWEEN_CALLBACK(OnComplete, onComplete)
KEL_TWEEN_CALLBACK(OnKill, onKill)
#undef KEL_TWEEN_CALLBACK

void Tween::Play() const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    // A completed tween is not resumed; it needs Rewind or Restart first.
    if (!r.nested && !r.complete) r.playing = true;
  });
}

void Tween::Pause() const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    // A nested tween is paused through its sequence.
    if (!r.nested) r.playing = false;
  });
}

void Tween::TogglePause() const {
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    if (!r.nested && !r.complete) r.playing = !r.playing;
  });
}

void Tween::Rewind() const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (!r.nested) m.Rewind(slot_);
  });
}

// The flags are written after the rewind so that they have the last word. With includeDelay false
// the delay counts as already served and playback begins at once.
void Tween::Restart(bool includeDelay) const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (r.nested) return;
    m.Rewind(slot_);
    r.delayDone = !includeDelay;
    r.playing = true;
  });
}

void Tween::Complete() const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (!r.nested) m.Complete(slot_);
  });
}

void Tween::Goto(float position, bool andPlay) const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (r.nested) return;
    // Jumping to a position skips any delay still pending.
    r.delayDone = true;
    m.Goto(slot_, std::max(0.0, static_cast<double>(position)), false);
    // The jump can end the tween, and its slot may by then belong to another one. The alive and
    // generation checks keep the playing flag from being written to a stranger's record.
    if (r.alive && r.generation == generation_) r.playing = andPlay && !r.complete;
  });
}

void Tween::Kill(bool complete) const {
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (!r.nested) m.Kill(slot_, complete);
  });
}

// If the tween has already ended, the listener is called at once and 0 is returned, as there is
// nothing to remove later. It then receives the tween's completion state, or false when the handle
// is dead. An empty listener is ignored.
Tween::ListenerId Tween::AddEndListener(std::function<void(bool completed)> listener) const {
  if (!listener) return 0;
  ListenerId id = 0;
  bool completed = false;
  WithRecord(slot_, generation_, [&](TweenModule& m, Record& r) {
    if (r.endNotified) {
      completed = r.complete;
      return;
    }
    id = m.nextListenerId++;
    m.ExtrasOf(r).listeners.push_back({id, std::move(listener)});
  });
  // Called outside WithRecord, so the listener may create or kill tweens while no record reference
  // is in use here.
  if (id == 0) listener(completed);
  return id;
}

void Tween::RemoveEndListener(ListenerId id) const {
  if (id == 0) return;
  WithRecord(slot_, generation_, [&](TweenModule&, Record& r) {
    // Goes through the pointer instead of ExtrasOf, since without extras there are no listeners to
    // remove.
    if (r.extras) std::erase_if(r.extras->listeners, [id](const auto& l) { return l.id == id; });
  });
}

// Sequence

Sequence Sequence::Create() {
  auto& m = TweenModule::Get();
  // Starts with zero length; the duration grows as children, intervals and callbacks are added.
  // The ease is set to Linear so that the children's own curves are not distorted by a second one.
  const uint32_t slot = m.Create(Kind::Sequence, 0.0f);
  if (!slot) return {};
  m.At(slot).ease = Ease::Linear;
  m.ExtrasOf(m.At(slot));
  return TweenAccess::MakeSequence(m.Handle(slot));
}

namespace {

// Gate for the building calls: runs `f` on a live sequence that has not started. A handle to
// another kind of tween is ignored silently, a started sequence with a warning.
template <class F>
void WithSequence(const Tween& seq, F&& f) {
  auto* m = TweenModule::TryGet();
  if (!m) return;
  Record* r = m->Find(seq.Slot(), TweenAccess::Generation(seq));
  if (!r || r->kind != Kind::Sequence) return;
  if (r->started) {
    Log::Warning("A sequence cannot change after it has started; ignored.");
    return;
  }
  f(*m, *r);
}

// `remember` records the start time that a later Join will use. Append sets it, while Join and
// Insert leave it, so several Joins in a row line up with the same appended tween. A dead child
// changes nothing.
void AddChild(const Tween& seq, const Tween& child, double at, bool remember) {
  WithSequence(seq, [&](TweenModule& m, Record& s) {
    Record* c = m.Find(child.Slot(), TweenAccess::Generation(child));
    if (!c) return;
    if (remember) m.ExtrasOf(s).lastJoinStart = at;
    m.AddToSequence(seq.Slot(), child.Slot(), at);
  });
}

}  // namespace

// The new tween starts where the sequence currently ends. At a duration of 2 it starts at 2, and a
// following Join starts there as well.
Sequence Sequence::Append(const Tween& tween) const {
  double at = 0.0;
  WithSequence(*this, [&](TweenModule&, Record& s) { at = s.duration; });
  AddChild(*this, tween, at, true);
  return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
  double at = 0.0;
  WithSequence(*this, [&](TweenModule& m, Record& s) { at = m.ExtrasOf(s).lastJoinStart; });
  AddChild(*this, tween, at, false);
  return *this;
}

Sequence Sequence::Insert(float at, const Tween& tween) const {
  AddChild(*this, tween, std::max(0.0f, at), false);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  // Only the length changes, so the gap appears when something is appended after it.
  WithSequence(*this, [&](TweenModule&, Record& s) { s.duration += std::max(0.0f, seconds); });
  return *this;
}

// Moves the items, the Join position and the end together so that they stay aligned. With items at
// 0 and 2 and a duration of 3, prepending 0.5 gives 0.5, 2.5 and 3.5.
Sequence Sequence::PrependInterval(float seconds) const {
  const float d = std::max(0.0f, seconds);
  WithSequence(*this, [&](TweenModule& m, Record& s) {
    auto& x = m.ExtrasOf(s);
    for (auto& item : x.items) item.start += d;
    x.lastJoinStart += d;
    s.duration += d;
  });
  return *this;
}

// A callback takes no time and does not move the Join position: a Join after it still lines up
// with the last appended tween.
Sequence Sequence::AppendCallback(TweenCallback callback) const {
  WithSequence(*this, [&](TweenModule& m, Record& s) {
    TweenDetail::SequenceItem item;
    item.start = s.duration;
    item.callback = std::move(callback);
    m.ExtrasOf(s).items.push_back(std::move(item));
  });
  return *this;
}

Sequence Sequence::InsertCallback(float at, TweenCallback callback) const {
  WithSequence(*this, [&](TweenModule& m, Record& s) {
    TweenDetail::SequenceItem item;
    item.start = std::max(0.0f, at);
    item.callback = std::move(callback);
    m.ExtrasOf(s).items.push_back(std::move(item));
    // A callback placed past the end lengthens the sequence so that it can be reached. At 5 in a
    // sequence of 3 seconds the duration becomes 5, and the next Append starts there.
    s.duration = std::max(s.duration, static_cast<float>(item.start));
  });
  return *this;
}

// Shortcuts

namespace Tweens {

Sequence NewSequence() { return Sequence::Create(); }

// The fourth lane is padding; positions use the first three.
Tween Move(Transform& t, const Vector3& end, float d) {
  return MakeTransform(Kind::Position, t, Vector4(end, 0.0f), d);
}
Tween MoveX(Transform& t, float end, float d) { return MakeAxis(Kind::Position, t, 0, end, d); }
Tween MoveY(Transform& t, float end, float d) { return MakeAxis(Kind::Position, t, 1, end, d); }
Tween MoveZ(Transform& t, float end, float d) { return MakeAxis(Kind::Position, t, 2, end, d); }
Tween LocalMove(Transform& t, const Vector3& end, float d) {
  return MakeTransform(Kind::LocalPosition, t, Vector4(end, 0.0f), d);
}
Tween LocalMoveX(Transform& t, float end, float d) { return MakeAxis(Kind::LocalPosition, t, 0, end, d); }
Tween LocalMoveY(Transform& t, float end, float d) { return MakeAxis(Kind::LocalPosition, t, 1, end, d); }
Tween LocalMoveZ(Transform& t, float end, float d) { return MakeAxis(Kind::LocalPosition, t, 2, end, d); }
Tween AnchorPos(RectTransform& t, const Vector2& end, float d) {
  return MakeTransform(Kind::AnchorPosition, t, Vector4(end, 0.0f, 0.0f), d);
}
Tween AnchorPosX(RectTransform& t, float end, float d) { return MakeAxis(Kind::AnchorPosition, t, 0, end, d); }
Tween AnchorPosY(RectTransform& t, float end, float d) { return MakeAxis(Kind::AnchorPosition, t, 1, end, d); }

Tween Rotate(Transform& t, const Vector3& endEuler, float d, RotateMode mode) {
  Tween tween = MakeTransform(Kind::Rotation, t, Vector4(endEuler, 0.0f), d);
  // The mode is set after creation because MakeTransform does not take it. If creation failed, the
  // handle is dead and this does nothing.
  WithRecord(tween.Slot(), TweenAccess::Generation(tween), [&](TweenModule&, Record& r) { r.rotateMode = mode; });
  return tween;
}

Tween LocalRotate(Transform& t, const Vector3& endEuler, float d, RotateMode mode) {
  Tween tween = MakeTransform(Kind::LocalRotation, t, Vector4(endEuler, 0.0f), d);
  WithRecord(tween.Slot(), TweenAccess::Generation(tween), [&](TweenModule&, Record& r) { r.rotateMode = mode; });
  return tween;
}

Tween Scale(Transform& t, const Vector3& end, float d) { return MakeTransform(Kind::Scale, t, Vector4(end, 0.0f), d); }
Tween Scale(Transform& t, float end, float d) { return Scale(t, Vector3(end), d); }

Tween Path(Transform& t, std::vector<Vector3> waypoints, float d, PathOptions options) {
  return MakePath(t, std::move(waypoints), d, options, false);
}
Tween LocalPath(Transform& t, std::vector<Vector3> waypoints, float d, PathOptions options) {
  return MakePath(t, std::move(waypoints), d, options, true);
}

// A zero-length tween whose delay is the wait. The callback is stored as its onComplete, so
// calling OnComplete on the returned handle replaces it.
Tween DelayedCall(float delay, TweenCallback callback, bool unscaledTime) {
  auto& m = TweenModule::Get();
  const uint32_t slot = m.Create(Kind::Callback, 0.0f);
  if (!slot) return {};
  Record& r = m.At(slot);
  r.delay = std::max(0.0f, delay);
  r.unscaled = unscaledTime;
  m.ExtrasOf(r).onComplete = std::move(callback);
  return m.Handle(slot);
}

// The lambda's result tells whether a tween counts towards the returned total; here each one
// visited does.
int Kill(const Object& target, bool complete) {
  auto* m = TweenModule::TryGet();
  if (!m) return 0;
  return m->ForEachTopLevel(&target, [&](uint32_t slot, Record&) {
    m->Kill(slot, complete);
    return true;
  });
}

int Complete(const Object& target) {
  auto* m = TweenModule::TryGet();
  if (!m) return 0;
  return m->ForEachTopLevel(&target, [&](uint32_t slot, Record& r) {
    // Endless tweens have no end to jump to, so they are skipped and not counted.
    if (r.complete || r.loops < 0) return false;
    m->Complete(slot);
    return true;
  });
}

int Pause(const Object& target) {
  auto* m = TweenModule::TryGet();
  if (!m) return 0;
  return m->ForEachTopLevel(&target, [&](uint32_t, Record& r) {
    // Tweens already paused are left out of the count.
    if (!r.playing) return false;
    r.playing = false;
    return true;
  });
}

int Play(const Object& target) {
  auto* m = TweenModule::TryGet();
  if (!m) return 0;
  return m->ForEachTopLevel(&target, [&](uint32_t, Record& r) {
    // Completed tweens stay as they are, as in Tween::Play.
    if (r.playing || r.complete) return false;
    r.playing = true;
    return true;
  });
}

bool IsTweening(const Object& target) {
  auto* m = TweenModule::TryGet();
  if (!m) return false;
  const auto playing = [](uint32_t, const Record& r) { return r.playing && !r.complete; };
  return m->ForEachTopLevel(&target, playing, true) > 0;
}

int KillAll(bool complete) {
  auto* m = TweenModule::TryGet();
  if (!m) return 0;
  // The null target stands for no filter, so top-level tweens of every target are killed. Nested
  // ones are left to their sequences.
  return m->ForEachTopLevel(nullptr, [&](uint32_t slot, Record&) {
    m->Kill(slot, complete);
    return true;
  });
}

int ActiveCount() {
  auto* m = TweenModule::TryGet();
  if (!m) return 0;
  return m->TopLevelCount();
}

}  // namespace Tweens
}  // namespace Engine
