/*
 * Plays one tween record: elapsed time becomes a loop and a position within it, the ease shapes
 * that into a value, and the value goes to the transform or the caller's setter. Step spends the
 * delay and hands the new time to Goto, which starts the record if needed, renders it, fires
 * callbacks and ends it. Callbacks may kill the tween they belong to, so alive is checked again
 * after them. Kill marks the record dead and queues its slot for release.
 */
#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine::TweenDetail {
namespace {

// The result lies in (-180, 180]: 340 becomes -20, -270 becomes 90 and -180 becomes 180.
float WrapAngle(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

// The mask picks the getter by the value's width; unused lanes, or a missing getter, read as zero.
Vector4 ReadValue(const Extras& x, uint8_t mask) {
  switch (mask) {
    case 0x1:
      return x.get1 ? Vector4(x.get1(), 0.0f, 0.0f, 0.0f) : Vector4(0.0f);
    case 0x3:
      return x.get2 ? Vector4(x.get2(), 0.0f, 0.0f) : Vector4(0.0f);
    case 0x7:
      return x.get3 ? Vector4(x.get3(), 0.0f) : Vector4(0.0f);
    default:
      return x.get4 ? x.get4() : Vector4(0.0f);
  }
}

void WriteValue(Extras& x, uint8_t mask, const Vector4& v) {
  switch (mask) {
    case 0x1:
      if (x.set1) x.set1(v.x);
      break;
    case 0x3:
      if (x.set2) x.set2(Vector2(v));
      break;
    case 0x7:
      if (x.set3) x.set3(Vector3(v));
      break;
    default:
      if (x.set4) x.set4(v);
      break;
  }
}

double TweenModule::Full(const Record& r) const {
  if (r.loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(r.duration) * r.loops;
}

void TweenModule::Locate(const Record& r, double elapsed, int& loop, double& position) const {
  const double d = r.duration;
  if (d <= 0.0) {
    loop = r.loops > 0 ? r.loops - 1 : 0;
    position = 0.0;
    return;
  }
  if (r.loops >= 0 && elapsed >= Full(r)) {
    // The end belongs to the last loop at full length. Dividing would put 3 loops of 1 s at loop
    // 3, position 0, which shows a start value.
    loop = std::max(0, r.loops - 1);
    position = d;
    return;
  }
  // With d = 2 and elapsed = 5, n is 2 and the position 1. The cap keeps the cast within int for
  // endless tweens.
  const double n = std::floor(elapsed / d);
  loop = static_cast<int>(std::min(n, 2.0e9));
  position = std::clamp(elapsed - n * d, 0.0, d);
}

int TweenModule::LoopsDone(const Record& r, double elapsed) const {
  if (r.duration <= 0.0f) return 0;
  // A count, not an index: after 3 loops this gives 3 while Locate reports loop 2.
  if (r.loops >= 0 && elapsed >= Full(r)) return r.loops;
  return static_cast<int>(std::min(std::floor(elapsed / r.duration), 2.0e9));
}

Vector4 TweenModule::Read(const Record& r) const {
  switch (r.kind) {
    case Kind::Position:
      return Vector4(r.transform->Position(), 0.0f);
    case Kind::LocalPosition:
      return Vector4(r.transform->LocalPosition(), 0.0f);
    case Kind::AnchorPosition:
      return Vector4(static_cast<RectTransform*>(r.transform)->AnchoredPosition(), 0.0f, 0.0f);
    case Kind::Rotation:
      return Vector4(r.transform->EulerAngles(), 0.0f);
    case Kind::LocalRotation:
      return Vector4(r.transform->LocalEulerAngles(), 0.0f);
    case Kind::Scale:
      return Vector4(r.transform->LocalScale(), 0.0f);
    case Kind::Path:
      return Vector4(
          r.extras && r.extras->path && r.extras->path->local ? r.transform->LocalPosition() : r.transform->Position(),
          0.0f);
    case Kind::Value:
      return r.extras ? ReadValue(*r.extras, r.axisMask) : Vector4(0.0f);
    default:
      return Vector4(0.0f);
  }
}

void TweenModule::Write(Record& r, const Vector4& value) {
  Vector4 v = value;
  // A value tween's setter takes only its own lanes.
  if (r.kind != Kind::Value && (r.axisMask & FullMask(r.kind)) != FullMask(r.kind)) {
    // Single-axis tweens leave the other axes to whoever else moves them.
    const Vector4 current = Read(r);
    // With mask 0x2 only y comes from the tween; x and z take what the target holds at this write.
    for (int i = 0; i < 4; ++i)
      if (!(r.axisMask & (1u << i))) v[i] = current[i];
  }
  switch (r.kind) {
    case Kind::Position:
      r.transform->SetPosition(Vector3(v));
      break;
    case Kind::LocalPosition:
      r.transform->SetLocalPosition(Vector3(v));
      break;
    case Kind::AnchorPosition:
      static_cast<RectTransform*>(r.transform)->SetAnchoredPosition(Vector2(v));
      break;
    case Kind::Rotation:
      r.transform->SetRotation(Quat::Euler(Vector3(v)));
      break;
    case Kind::LocalRotation:
      r.transform->SetLocalRotation(Quat::Euler(Vector3(v)));
      break;
    case Kind::Scale:
      r.transform->SetLocalScale(Vector3(v));
      break;
    case Kind::Value:
      if (r.extras) WriteValue(*r.extras, r.axisMask, v);
      break;
    default:
      break;
  }
}

// Turns the settings into absolute start and end values, once per record. A throwing getter kills
// the tween here, so callers must check alive afterwards.
void TweenModule::Startup(uint32_t slot) {
  Record& r = At(slot);
  if (r.started || !r.alive) return;
  r.started = true;
  if (r.kind == Kind::Sequence || r.kind == Kind::Callback) return;
  if (r.target && r.target->IsDestroyed()) return;  // the update kills it quietly
  Vector4 current;
  try {
    current = Read(r);
  } catch (const std::exception& e) {
    Log::Exception(e);
    Kill(slot, false);
    return;
  }
  if (r.kind == Kind::Path) {
    PathData& path = *r.extras->path;
    // The curve starts at the current position, so its length is known only now: 12 units at speed
    // 4 last 3 s.
    path.Build(Vector3(current));
    if (r.speedBased) r.duration = r.duration > 0.0f ? path.length / r.duration : 0.0f;
    return;
  }
  // With current 4 and end 10, a from tween runs 10 to 4, or 14 to 4 when relative.
  if (r.from) {
    r.start = r.fromRelative ? current + r.end : r.end;
    r.end = current;
  } else {
    r.start = current;
    if (r.relative) r.end = current + r.end;
  }
  // From 350 to 10 the difference of -340 wraps to 20, so the end becomes 370. This has to precede
  // the speed-based distance, which would otherwise measure the long way round.
  if ((r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) && r.rotateMode == RotateMode::Fast)
    for (int i = 0; i < 3; ++i) r.end[i] = r.start[i] + WrapAngle(r.end[i] - r.start[i]);
  if (r.speedBased) {
    float distance2 = 0.0f;
    for (int i = 0; i < 4; ++i)
      if (r.axisMask & (1u << i)) distance2 += (r.end[i] - r.start[i]) * (r.end[i] - r.start[i]);
    // Until this line duration holds the speed; zero or less gives a duration of 0, which Apply
    // treats as t = 1.
    r.duration = r.duration > 0.0f ? std::sqrt(distance2) / r.duration : 0.0f;
  }
}

void TweenModule::Apply(Record& r, int loop, double position) {
  if (r.kind == Kind::Callback || r.kind == Kind::Sequence) return;
  if (r.target && r.target->IsDestroyed()) return;
  float t = r.duration > 0.0f ? static_cast<float>(position / r.duration) : 1.0f;
  // Mirroring t before the ease makes the backward loop retrace the forward one: a quarter of the
  // way in, the curve is read at 0.75.
  if (r.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
  float e;
  if (r.ease == Ease::Custom)
    e = r.extras && r.extras->curve ? r.extras->curve(t) : t;
  else
    e = Eases::Evaluate(r.ease, t, r.easeParam, r.easePeriod);
  if (r.kind == Kind::Path) {
    WritePath(*r.transform, *r.extras->path, e);
    return;
  }
  // Lerp form: exactly the start at 0 and exactly the end at 1.
  Vector4 v = r.start * (1.0f - e) + r.end * e;
  // From 0 to 10, halfway through loop 2: 5 + 2 * 10 = 25.
  if (r.loopType == LoopType::Incremental && loop > 0) v += (r.end - r.start) * static_cast<float>(loop);
  Write(r, v);
}

void TweenModule::Fire(uint32_t slot, TweenCallback Extras::*which, bool silent) {
  if (silent) return;
  Record& r = At(slot);
  if (!r.extras) return;
  auto& call = (*r.extras).*which;
  if (!call) return;
  // Marks a callback as in progress, since the callback may kill tweens while callers still hold
  // their records.
  ++depth_;
  try {
    call();
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  --depth_;
}

void TweenModule::NotifyEnd(uint32_t slot, bool completed) {
  Record& r = At(slot);
  if (r.endNotified) return;
  r.endNotified = true;
  if (!r.extras || r.extras->listeners.empty()) return;
  // The list is moved out first, so a listener that adds or removes listeners does not disturb
  // this loop, and none is called twice.
  auto listeners = std::move(r.extras->listeners);
  r.extras->listeners.clear();
  ++depth_;
  for (auto& l : listeners) {
    try {
      l.call(completed);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  --depth_;
}

void TweenModule::Goto(uint32_t slot, double to, bool silent) {
  Record& r = At(slot);
  if (!r.alive) return;
  if (!r.started) {
    Startup(slot);
    if (!r.alive) return;
  }
  // Read after Startup, which may replace a speed with the real duration.
  const double full = Full(r);
  to = std::clamp(to, 0.0, full);
  const double from = r.elapsed;
  // Stored before any callback runs, so callbacks see the new time.
  r.elapsed = to;
  if (to < full) r.complete = false;
  if (!r.startFired && !silent) {
    r.startFired = true;
    Fire(slot, &Extras::onStart, silent);
    if (!r.alive) return;
  }
  Render(slot, from, to, silent);
  if (!r.alive) return;
  Fire(slot, &Extras::onUpdate, silent);
  if (!r.alive) return;
  if (to > from) {
    // One long frame can end several loops: from 0.5 to 2.5 with a duration of 1 fires
    // OnStepComplete twice.
    const int steps = r.duration > 0.0f ? LoopsDone(r, to) - LoopsDone(r, from) : (to >= full && !r.complete ? 1 : 0);
    for (int i = 0; i < steps && r.extras && r.extras->onStepComplete; ++i) {
      Fire(slot, &Extras::onStepComplete, silent);
      if (!r.alive) return;
    }
  }
  if (r.loops >= 0 && to >= full && !r.complete) {
    // Set before OnComplete, so a Complete call made inside it returns at once.
    r.complete = true;
    r.playing = false;
    Fire(slot, &Extras::onComplete, silent);
    if (!r.alive) return;
    NotifyEnd(slot, true);
    // Nested tweens stay alive here because their sequence may play them again.
    if (r.alive && r.autoKill && !r.nested) Kill(slot, false);
  }
}

void TweenModule::Render(uint32_t slot, double from, double to, bool silent) {
  Record& r = At(slot);
  if (r.kind == Kind::Sequence) {
    RenderSequence(slot, from, to, silent);
    return;
  }
  int loop;
  double position;
  Locate(r, to, loop, position);
  Apply(r, loop, position);
}

void TweenModule::Kill(uint32_t slot, bool complete) {
  Record& r = At(slot);
  if (!r.alive) return;
  Demote(r);
  // Completing may already have killed the record through auto-kill; without auto-kill the kill
  // continues below.
  if (complete && !r.complete && r.loops >= 0) {
    Complete(slot);
    if (!r.alive) return;
  }
  // Cleared before OnKill and the listeners, so a Kill from inside them returns at once.
  r.alive = false;
  r.playing = false;
  activeDirty_ = true;
  if (r.kind == Kind::Sequence && r.extras)
    for (const auto& item : r.extras->items)
      if (item.slot) KillNested(item.slot);
  Fire(slot, &Extras::onKill, false);
  NotifyEnd(slot, false);
  toRelease_.push_back(slot);
  Flush();
}

void TweenModule::Complete(uint32_t slot) {
  Record& r = At(slot);
  if (!r.alive || r.loops < 0 || r.complete) return;
  // Completing skips whatever is left of the delay.
  r.delayDone = true;
  Goto(slot, Full(r), false);
}

// Keeps started set, so a replay reuses the start and end values already resolved instead of
// reading the target again. The delay counts afresh, and end listeners can be notified again.
void TweenModule::Rewind(uint32_t slot) {
  Record& r = At(slot);
  if (!r.alive) return;
  if (r.started) {
    if (r.kind == Kind::Sequence) {
      RenderLocal(slot, 0.0, true);
      if (r.extras) r.extras->seqLocal = -1.0;
    } else {
      Apply(r, 0, 0.0);
    }
  }
  r.elapsed = 0.0;
  r.complete = false;
  r.playing = false;
  r.delayElapsed = 0.0f;
  r.delayDone = false;
  r.endNotified = false;
}

void TweenModule::Step(size_t index, float scaled, float unscaled) {
  // Copied out of the list because callbacks may create tweens and make the list grow.
  const uint32_t slot = active_.entries[index].slot;
  Record& r = At(slot);
  if (!r.alive || r.nested || !r.playing) return;
  if (r.target && r.target->IsDestroyed()) {
    Kill(slot, false);
    return;
  }
  float dt = r.unscaled ? unscaled : scaled;
  if (dt <= 0.0f) return;
  if (!r.delayDone) {
    r.delayElapsed += dt;
    if (r.delayElapsed < r.delay) return;
    // Time beyond the delay is played in this frame: a delay of 1 s reached at 1.2 s leaves 0.2 s.
    dt = r.delayElapsed - r.delay;
    r.delayDone = true;
  }
  try {
    Goto(slot, r.elapsed + dt, false);
  } catch (const std::exception& e) {
    // A getter or setter threw: the tween cannot go on.
    Log::Exception(e);
    Kill(slot, false);
    return;
  }
  TryPromote(index);
}

}  // namespace Engine::TweenDetail
