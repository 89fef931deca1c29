#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine::TweenDetail {
namespace {

constexpr int kCurveSamplesPerSegment = 16;

// The common curves evaluated in place for t in (0, 1] (the hot loop cannot inline across files);
// each gives exactly what Eases::Evaluate gives with the default shape.
inline float FastEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    default: return Eases::Evaluate(ease, t);
  }
}

float WrapAngle(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Curves whose shape the overshoot, amplitude or period settings change.
bool UsesShape(Ease ease) {
  switch (ease) {
    case Ease::InElastic: case Ease::OutElastic: case Ease::InOutElastic:
    case Ease::InBack: case Ease::OutBack: case Ease::InOutBack:
    case Ease::Flash: case Ease::InFlash: case Ease::OutFlash: case Ease::InOutFlash:
      return true;
    default:
      return false;
  }
}

uint8_t FullMask(Kind kind) {
  switch (kind) {
    case Kind::AnchorPosition: return 0x3;
    case Kind::Value: return 0xF;
    default: return 0x7;
  }
}

Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void BuildPath(PathData& path, const Vector3& start) {
  path.points.clear();
  path.points.push_back(start);
  path.points.insert(path.points.end(), path.waypoints.begin(), path.waypoints.end());
  if (path.options.closed && path.points.size() > 1) path.points.push_back(start);
  path.samples.clear();
  const auto& p = path.points;
  const size_t n = p.size();
  if (path.options.type == PathType::Linear || n < 2) {
    path.samples = p;
  } else {
    // Closed paths wrap their control points; open ones repeat the end points.
    auto at = [&](long i) -> const Vector3& {
      if (path.options.closed) {
        const long m = static_cast<long>(n) - 1;  // last point repeats the first
        return p[static_cast<size_t>(((i % m) + m) % m)];
      }
      return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    path.samples.push_back(p[0]);
    for (long i = 0; i + 1 < static_cast<long>(n); ++i)
      for (int s = 1; s <= kCurveSamplesPerSegment; ++s)
        path.samples.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2),
                                          static_cast<float>(s) / kCurveSamplesPerSegment));
  }
  path.sampleLength.assign(path.samples.size(), 0.0f);
  for (size_t i = 1; i < path.samples.size(); ++i)
    path.sampleLength[i] = path.sampleLength[i - 1] + glm::length(path.samples[i] - path.samples[i - 1]);
  path.length = path.sampleLength.empty() ? 0.0f : path.sampleLength.back();
}

}  // namespace

Vector3 PathData::Evaluate(float fraction) const {
  if (samples.empty()) return Vector3(0.0f);
  if (length <= 0.0f || fraction <= 0.0f) return samples.front();
  if (fraction >= 1.0f) return samples.back();
  const float target = fraction * length;
  auto it = std::upper_bound(sampleLength.begin(), sampleLength.end(), target);
  const size_t j = std::clamp<size_t>(static_cast<size_t>(it - sampleLength.begin()), 1, samples.size() - 1);
  const float a = sampleLength[j - 1];
  const float b = sampleLength[j];
  const float t = b > a ? (target - a) / (b - a) : 0.0f;
  return samples[j - 1] + (samples[j] - samples[j - 1]) * t;
}

void ActiveList::Push(uint32_t slot) {
  entries.push_back(ActiveEntry{slot});
  elapsed.push_back(0.0);
  moves.emplace_back();
}

void ActiveList::Move(size_t from, size_t to) {
  entries[to] = entries[from];
  elapsed[to] = elapsed[from];
  moves[to] = moves[from];
}

void ActiveList::Resize(size_t n) {
  entries.resize(n);
  elapsed.resize(n);
  moves.resize(n);
}

void ActiveList::Clear() {
  entries.clear();
  elapsed.clear();
  moves.clear();
}

void Extras::Clear() {
  onStart = nullptr;
  onUpdate = nullptr;
  onStepComplete = nullptr;
  onComplete = nullptr;
  onKill = nullptr;
  curve = nullptr;
  getter = nullptr;
  setter = nullptr;
  path.reset();
  items.clear();
  lastJoinStart = 0.0;
  seqLocal = -1.0;
  listeners.clear();
}

TweenModule::TweenModule() {
  // After component Update and the routines (order 100).
  Player::AddHook(FrameStage::Update, [this] { Update(); }, 200);
}

TweenModule::~TweenModule() { Shutdown(); }

void TweenModule::Shutdown() {
  if (shuttingDown_) return;
  shuttingDown_ = true;
  // No callbacks at tear-down; captured state is released outside the tables.
  auto pages = std::move(pages_);
  auto extras = std::move(extrasPool_);
  pages_.clear();
  extrasPool_.clear();
  active_.Clear();
  free_.clear();
  toRelease_.clear();
  for (auto& page : pages)
    for (auto& r : *page) r.alive = false;
}

Tween TweenModule::Handle(uint32_t slot) { return TweenAccess::Make(slot, At(slot).generation); }

Record* TweenModule::Find(uint32_t slot, uint32_t generation) {
  if (slot == 0 || slot >= nextFresh_ || shuttingDown_) return nullptr;
  Record& r = At(slot);
  if (!r.alive || r.generation != generation) return nullptr;
  Demote(r);
  return &r;
}

const Record* TweenModule::Peek(uint32_t slot, uint32_t generation) {
  if (slot == 0 || slot >= nextFresh_ || shuttingDown_) return nullptr;
  Record& r = At(slot);
  if (!r.alive || r.generation != generation) return nullptr;
  if (r.fast) r.elapsed = active_.elapsed[r.activeIndex];
  return &r;
}

int TweenModule::TopLevelCount() {
  int count = 0;
  for (const ActiveEntry& a : active_.entries) {
    const Record& r = At(a.slot);
    if (r.alive && !r.nested) ++count;
  }
  return count;
}

Extras& TweenModule::ExtrasOf(Record& r) {
  if (!r.extras) {
    if (!extrasPool_.empty()) {
      r.extras = std::move(extrasPool_.back());
      extrasPool_.pop_back();
    } else {
      r.extras = std::make_unique<Extras>();
    }
  }
  return *r.extras;
}

uint32_t TweenModule::Create(Kind kind, float duration) {
  if (shuttingDown_) return 0;
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = nextFresh_++;
    if ((slot >> kPageBits) >= pages_.size()) pages_.push_back(std::make_unique<std::array<Record, 1u << kPageBits>>());
  }
  Record& r = At(slot);
  const uint32_t generation = r.generation;
  r = Record{};
  r.generation = generation;
  r.kind = kind;
  r.duration = std::max(0.0f, duration);
  r.alive = true;
  r.playing = true;
  r.axisMask = FullMask(kind);
  r.activeIndex = static_cast<uint32_t>(active_.Size());
  active_.Push(slot);
  return slot;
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
    loop = std::max(0, r.loops - 1);
    position = d;
    return;
  }
  const double n = std::floor(elapsed / d);
  loop = static_cast<int>(std::min(n, 2.0e9));
  position = std::clamp(elapsed - n * d, 0.0, d);
}

int TweenModule::LoopsDone(const Record& r, double elapsed) const {
  if (r.duration <= 0.0f) return 0;
  if (r.loops >= 0 && elapsed >= Full(r)) return r.loops;
  return static_cast<int>(std::min(std::floor(elapsed / r.duration), 2.0e9));
}

Vector4 TweenModule::Read(const Record& r) const {
  switch (r.kind) {
    case Kind::Position: return Vector4(r.transform->Position(), 0.0f);
    case Kind::LocalPosition: return Vector4(r.transform->LocalPosition(), 0.0f);
    case Kind::AnchorPosition:
      return Vector4(static_cast<RectTransform*>(r.transform)->AnchoredPosition(), 0.0f, 0.0f);
    case Kind::Rotation: return Vector4(r.transform->EulerAngles(), 0.0f);
    case Kind::LocalRotation: return Vector4(r.transform->LocalEulerAngles(), 0.0f);
    case Kind::Scale: return Vector4(r.transform->LocalScale(), 0.0f);
    case Kind::Path: return Vector4(r.extras && r.extras->path && r.extras->path->local ? r.transform->LocalPosition()
                                                                                        : r.transform->Position(),
                                    0.0f);
    case Kind::Value:
      return r.extras && r.extras->getter ? r.extras->getter() : Vector4(0.0f);
    default: return Vector4(0.0f);
  }
}

void TweenModule::Write(Record& r, const Vector4& value) {
  Vector4 v = value;
  if ((r.axisMask & FullMask(r.kind)) != FullMask(r.kind)) {
    // Single-axis tweens leave the other axes to whoever else moves them.
    const Vector4 current = Read(r);
    for (int i = 0; i < 4; ++i)
      if (!(r.axisMask & (1u << i))) v[i] = current[i];
  }
  switch (r.kind) {
    case Kind::Position: r.transform->SetPosition(Vector3(v)); break;
    case Kind::LocalPosition: r.transform->SetLocalPosition(Vector3(v)); break;
    case Kind::AnchorPosition: static_cast<RectTransform*>(r.transform)->SetAnchoredPosition(Vector2(v)); break;
    case Kind::Rotation: r.transform->SetRotation(Quat::Euler(Vector3(v))); break;
    case Kind::LocalRotation: r.transform->SetLocalRotation(Quat::Euler(Vector3(v))); break;
    case Kind::Scale: r.transform->SetLocalScale(Vector3(v)); break;
    case Kind::Value:
      if (r.extras && r.extras->setter) r.extras->setter(v);
      break;
    default: break;
  }
}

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
    BuildPath(path, Vector3(current));
    if (r.speedBased) r.duration = r.duration > 0.0f ? path.length / r.duration : 0.0f;
    return;
  }
  if (r.from) {
    r.start = r.fromRelative ? current + r.end : r.end;
    r.end = current;
  } else {
    r.start = current;
    if (r.relative) r.end = current + r.end;
  }
  if ((r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) && r.rotateMode == RotateMode::Fast)
    for (int i = 0; i < 3; ++i) r.end[i] = r.start[i] + WrapAngle(r.end[i] - r.start[i]);
  if (r.speedBased) {
    float distance2 = 0.0f;
    for (int i = 0; i < 4; ++i)
      if (r.axisMask & (1u << i)) distance2 += (r.end[i] - r.start[i]) * (r.end[i] - r.start[i]);
    r.duration = r.duration > 0.0f ? std::sqrt(distance2) / r.duration : 0.0f;
  }
}

void TweenModule::Apply(Record& r, int loop, double position) {
  if (r.kind == Kind::Callback || r.kind == Kind::Sequence) return;
  if (r.target && r.target->IsDestroyed()) return;
  float t = r.duration > 0.0f ? static_cast<float>(position / r.duration) : 1.0f;
  if (r.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
  float e;
  if (r.ease == Ease::Custom)
    e = r.extras && r.extras->curve ? r.extras->curve(t) : t;
  else
    e = Eases::Evaluate(r.ease, t, r.easeParam, r.easePeriod);
  if (r.kind == Kind::Path) {
    const PathData& path = *r.extras->path;
    const Vector3 p = path.Evaluate(e);
    if (path.local)
      r.transform->SetLocalPosition(p);
    else
      r.transform->SetPosition(p);
    if (path.options.lookAhead >= 0.0f) {
      float ahead = e + path.options.lookAhead;
      if (path.options.closed) ahead = ahead - std::floor(ahead);
      Vector3 dir = path.Evaluate(std::min(ahead, 1.0f)) - p;
      if (glm::dot(dir, dir) > 1e-12f) {
        const Quaternion look = Quat::LookRotation(glm::normalize(dir));
        if (path.local)
          r.transform->SetLocalRotation(look);
        else
          r.transform->SetRotation(look);
      }
    }
    return;
  }
  // Lerp form: exactly the start at 0 and exactly the end at 1.
  Vector4 v = r.start * (1.0f - e) + r.end * e;
  if (r.loopType == LoopType::Incremental && loop > 0) v += (r.end - r.start) * static_cast<float>(loop);
  Write(r, v);
}

void TweenModule::Fire(uint32_t slot, std::function<void()> Extras::*which, bool silent) {
  if (silent) return;
  Record& r = At(slot);
  if (!r.extras) return;
  auto& call = (*r.extras).*which;
  if (!call) return;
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
  const double full = Full(r);
  to = std::clamp(to, 0.0, full);
  const double from = r.elapsed;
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
    const int steps = r.duration > 0.0f ? LoopsDone(r, to) - LoopsDone(r, from) : (to >= full && !r.complete ? 1 : 0);
    for (int i = 0; i < steps && r.extras && r.extras->onStepComplete; ++i) {
      Fire(slot, &Extras::onStepComplete, silent);
      if (!r.alive) return;
    }
  }
  if (r.loops >= 0 && to >= full && !r.complete) {
    r.complete = true;
    r.playing = false;
    Fire(slot, &Extras::onComplete, silent);
    if (!r.alive) return;
    NotifyEnd(slot, true);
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

void TweenModule::RenderSequence(uint32_t slot, double from, double to, bool silent) {
  Record& s = At(slot);
  const double d = s.duration;
  if (d <= 0.0) {
    RenderLocal(slot, 0.0, silent);
    return;
  }
  auto local = [&](int loop, double pos) { return s.loopType == LoopType::Yoyo && (loop & 1) ? d - pos : pos; };
  int fromLoop, toLoop;
  double fromPos, toPos;
  Locate(s, from, fromLoop, fromPos);
  Locate(s, to, toLoop, toPos);
  if (to < from) {
    RenderLocal(slot, local(toLoop, toPos), silent);
    return;
  }
  for (int loop = fromLoop; loop <= toLoop; ++loop) {
    if (loop > fromLoop) {
      RenderLocal(slot, local(loop - 1, d), silent);
      if (!s.alive) return;
      if (s.loopType != LoopType::Yoyo) {
        // A new loop starts the timeline again: children go back (quietly) and callbacks re-arm.
        RenderLocal(slot, 0.0, true);
        if (s.extras) s.extras->seqLocal = -1.0;
      }
    }
    RenderLocal(slot, local(loop, loop == toLoop ? toPos : d), silent);
    if (!s.alive) return;
  }
}

void TweenModule::RenderLocal(uint32_t slot, double localTime, bool silent) {
  Record& s = At(slot);
  if (!s.extras) return;
  Extras& x = *s.extras;
  if (s.ease != Ease::Linear && s.duration > 0.0f) {
    const float t = static_cast<float>(localTime / s.duration);
    const float e = s.ease == Ease::Custom ? (x.curve ? x.curve(t) : t) : Eases::Evaluate(s.ease, t, s.easeParam, s.easePeriod);
    localTime = static_cast<double>(e) * s.duration;
  }
  const double old = x.seqLocal;
  const bool forward = localTime >= old;
  const size_t n = x.items.size();
  for (size_t k = 0; k < n; ++k) {
    SequenceItem& item = x.items[forward ? k : n - 1 - k];
    if (item.slot == 0) {
      if (silent || !item.callback) continue;
      const bool crossed = forward ? (old < item.start && item.start <= localTime)
                                   : (localTime <= item.start && item.start < old);
      if (!crossed) continue;
      ++depth_;
      try {
        item.callback();
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
      --depth_;
      if (!s.alive) return;
      continue;
    }
    Record& c = At(item.slot);
    if (!c.alive) continue;
    if (c.target && c.target->IsDestroyed()) [[unlikely]] {
      // Killed quietly, as a top-level tween is; the item lets go of the slot, which may be reused.
      KillNestedDead(std::exchange(item.slot, 0));
      if (!s.alive) return;
      continue;
    }
    if (!c.startFired && localTime < item.start) continue;  // not reached yet: start values not read
    double lt = std::clamp(localTime - item.start, 0.0, item.span);
    if (lt > item.span - 1e-6) lt = item.span;  // float and double timelines meet exactly at the end
    if (lt == item.lastLocal) continue;
    item.lastLocal = lt;
    double childTime = lt - c.delay;
    if (childTime < 0.0) {
      if (!c.startFired) continue;
      childTime = 0.0;
    }
    Goto(item.slot, childTime, silent);
    if (!s.alive) return;
  }
  x.seqLocal = localTime;
}

// The order of a top-level kill: onKill, then the end listeners (a killed tween completes them).
void TweenModule::KillNestedDead(uint32_t slot) {
  if (!At(slot).alive) return;
  ++depth_;
  Fire(slot, &Extras::onKill, false);
  KillNested(slot);
  --depth_;
}

void TweenModule::KillNested(uint32_t slot) {
  Record& r = At(slot);
  if (!r.alive) return;
  r.alive = false;
  r.playing = false;
  if (r.kind == Kind::Sequence && r.extras)
    for (const auto& item : r.extras->items)
      if (item.slot) KillNested(item.slot);
  NotifyEnd(slot, false);
  toRelease_.push_back(slot);
}

void TweenModule::Kill(uint32_t slot, bool complete) {
  Record& r = At(slot);
  if (!r.alive) return;
  Demote(r);
  if (complete && !r.complete && r.loops >= 0) {
    Complete(slot);
    if (!r.alive) return;
  }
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
  r.delayDone = true;
  Goto(slot, Full(r), false);
}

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

void TweenModule::AddToSequence(uint32_t seq, uint32_t child, double at) {
  Record& s = At(seq);
  Record& c = At(child);
  if (seq == child || c.nested || c.startFired || c.elapsed > 0.0) {
    Log::Warning("A tween can join a sequence only once, before it has started; ignored.");
    return;
  }
  if (s.started) {
    Log::Warning("A sequence cannot change after it has started; ignored.");
    return;
  }
  if (c.loops < 0) {
    Log::Warning("Endless loops cannot be nested in a sequence; the tween runs once.");
    c.loops = 1;
  }
  if (c.speedBased) {
    Log::Warning("Speed-based tweens cannot be nested in a sequence; the value is read as a duration.");
    c.speedBased = false;
  }
  c.nested = true;
  c.parent = seq;
  c.playing = true;
  activeDirty_ = true;
  SequenceItem item;
  item.slot = child;
  item.start = at;
  item.span = c.delay + Full(c);
  ExtrasOf(s).items.push_back(std::move(item));
  s.duration = std::max(s.duration, static_cast<float>(at + c.delay + Full(c)));
}

namespace {

// The curves the fast step specialises on; any other built-in curve goes through Eases::Evaluate.
constexpr Ease kFastEases[] = {Ease::Linear,  Ease::InQuad,  Ease::OutQuad,
                               Ease::InOutQuad, Ease::InCubic, Ease::OutCubic};
constexpr int kEaseRoads = 7;  // the six above and "other"
constexpr Kind kFastKinds[] = {Kind::Position, Kind::LocalPosition, Kind::Scale};
constexpr int kKindRoads = 3;

int EaseRoad(Ease ease) {
  for (int k = 0; k < 6; ++k)
    if (kFastEases[k] == ease) return k;
  return 6;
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
};

namespace {

// One frame of one fast entry; false when it must take the full step (its last frame, or its
// target was destroyed). Specialised per kind, curve and transform type (Plain: exactly a
// Transform) so the common case runs straight through.
template <Kind K, int E, bool Plain>
inline bool FastStep(const ActiveEntry& a, const FastMove& m, double& elapsed, const double* step, bool checkDeaths) {
  Transform* t = m.transform;
  const double dt = step[a.unscaled];
  const double to = elapsed + dt;
  // Fast transforms are watched: their destroyed flags (a cache line of their own, mostly) are
  // read only in frames after one of them died.
  if (checkDeaths && t->IsDestroyed()) [[unlikely]]
    return false;
  if (dt <= 0.0) [[unlikely]]
    return true;
  if (!(to < m.duration)) [[unlikely]]
    return false;
  elapsed = to;
  const float x = static_cast<float>(to / m.duration);
  float e;
  if constexpr (E < 6)
    e = FastEase(kFastEases[E], x);
  else
    e = Eases::Evaluate(a.ease, x);
  // The same lerp as the full step (start * (1 - e) + end * e), so either road reads the same.
  const float u = 1.0f - e;
  const Float4 r = m.start * Float4{u, u, u, u} + m.end * Float4{e, e, e, e};
  if constexpr (K == Kind::Scale) {
    if constexpr (Plain)
      PoseWriter::SetLocalScale(*t, r);
    else
      t->SetLocalScale(Vector3(r[0], r[1], r[2]));
  } else if (K == Kind::LocalPosition || !t->Parent()) [[likely]] {
    // A root's world position is its local one.
    if constexpr (Plain)
      PoseWriter::SetLocalPosition(*t, r);
    else
      t->SetLocalPosition(Vector3(r[0], r[1], r[2]));
  } else {
    t->SetPosition(Vector3(r[0], r[1], r[2]));
  }
  return true;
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
  for (size_t i = 0; i < n; ++i) {
    const ActiveEntry& a = entries[i];
    bool done;
    switch (a.road) {
#define KEL_FAST_ROAD(p, k, e)                                                           \
  case 1 + ((p) * kKindRoads + (k)) * kEaseRoads + (e):                                  \
    done = FastStep<kFastKinds[k], e, (p) == 1>(a, moves[i], elapsed[i], step, checkDeaths); \
    break;
#define KEL_FAST_KIND(p, k)                                                              \
  KEL_FAST_ROAD(p, k, 0) KEL_FAST_ROAD(p, k, 1) KEL_FAST_ROAD(p, k, 2)                   \
  KEL_FAST_ROAD(p, k, 3) KEL_FAST_ROAD(p, k, 4) KEL_FAST_ROAD(p, k, 5) KEL_FAST_ROAD(p, k, 6)
      KEL_FAST_KIND(0, 0)
      KEL_FAST_KIND(0, 1)
      KEL_FAST_KIND(0, 2)
      KEL_FAST_KIND(1, 0)
      KEL_FAST_KIND(1, 1)
      KEL_FAST_KIND(1, 2)
#undef KEL_FAST_KIND
#undef KEL_FAST_ROAD
      default: done = false; break;
    }
    if (done) [[likely]]
      continue;
    // The full step: a slow record, or a fast one on its completing frame or with a dead target.
    if (a.road) Demote(At(a.slot));
    Step(i, scaled, unscaled);
    entries = active_.entries.data();
    moves = active_.moves.data();
    elapsed = active_.elapsed.data();
    // Its callbacks may have destroyed objects that later entries move.
    checkDeaths = checkDeaths || Transform::WatchedDeaths() != deaths;
  }
  // Deaths during this loop are checked again next frame.
  seenDeaths_ = deaths;
  --depth_;
  Flush();
}

void TweenModule::Step(size_t index, float scaled, float unscaled) {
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

void TweenModule::TryPromote(size_t index) {
  ActiveEntry& a = active_.entries[index];
  Record& r = At(a.slot);
  // Only what the fast loop reproduces exactly: one loop of a full-vector move or scale of the
  // transform that is also the target (its destroyed flag then sits on the object being written),
  // with the ease's default shape and nothing to call before the completing frame, which always
  // takes the full step.
  if (r.fast || !r.alive || r.nested || !r.playing || !r.started || !r.delayDone || r.complete) return;
  if (r.kind != Kind::Position && r.kind != Kind::LocalPosition && r.kind != Kind::Scale) return;
  if (r.loops != 1 || r.axisMask != 0x7 || r.ease == Ease::Custom || r.duration <= 0.0f) return;
  if (UsesShape(r.ease) && (r.easeParam >= 0.0f || r.easePeriod > 0.0f)) return;
  if (!r.transform || r.target.get() != static_cast<Object*>(r.transform) || r.activeIndex != index) return;
  if (r.extras && r.extras->onUpdate) return;
  FastMove& m = active_.moves[index];
  r.transform->WatchDestruction();
  m.transform = r.transform;
  m.duration = r.duration;
  m.start = Float4{r.start.x, r.start.y, r.start.z, 0.0f};
  m.end = Float4{r.end.x, r.end.y, r.end.z, 0.0f};
  active_.elapsed[index] = r.elapsed;
  const int kind = r.kind == Kind::Position ? 0 : r.kind == Kind::LocalPosition ? 1 : 2;
  const int plain = typeid(*r.transform) == typeid(Transform) ? 1 : 0;
  a.kind = r.kind;
  a.ease = r.ease;
  a.unscaled = r.unscaled;
  a.road = static_cast<uint8_t>(1 + (plain * kKindRoads + kind) * kEaseRoads + EaseRoad(r.ease));
  r.fast = true;
}

void TweenModule::Flush() {
  if (depth_ > 0 || flushing_ || shuttingDown_) return;
  flushing_ = true;
  if (activeDirty_) {
    activeDirty_ = false;
    // Kept in creation order: a later tween on the same property must keep writing last.
    size_t kept = 0;
    for (size_t k = 0; k < active_.Size(); ++k) {
      Record& r = At(active_.entries[k].slot);
      if (!r.alive || r.nested) continue;
      if (kept != k) active_.Move(k, kept);
      r.activeIndex = static_cast<uint32_t>(kept++);
    }
    active_.Resize(kept);
  }
  while (!toRelease_.empty()) {
    auto batch = std::move(toRelease_);
    toRelease_.clear();
    for (uint32_t slot : batch) Release(slot);
  }
  flushing_ = false;
}

void TweenModule::Release(uint32_t slot) {
  Record& r = At(slot);
  auto target = std::move(r.target);
  auto extras = std::move(r.extras);
  r.transform = nullptr;
  r.nested = false;
  r.fast = false;
  if (++r.generation == 0) r.generation = 1;
  free_.push_back(slot);
  if (extras) {
    extras->Clear();  // may run destructors of captured state, which may call back in
    extrasPool_.push_back(std::move(extras));
  }
}

}  // namespace Engine::TweenDetail
