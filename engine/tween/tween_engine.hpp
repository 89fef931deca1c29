#pragma once
// Internal to engine/tween: the pooled tween records and the module that advances them. The
// module's parts: the record table and update list (tween_records.cpp), playing one record
// (tween_engine.cpp), paths (tween_path.cpp), sequences (tween_sequence.cpp) and the update loop
// with its fast step (tween_fast_step.cpp).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/tween/tween.hpp"

namespace Engine {

class Transform;

namespace TweenDetail {

enum class Kind : uint8_t {
  Value,     // generic getter/setter over Vector4
  Position,  // world position
  LocalPosition,
  AnchorPosition,  // RectTransform anchoredPosition (x, y)
  Rotation,        // world Euler angles
  LocalRotation,
  Scale,  // local scale
  Path,
  Sequence,
  Callback,  // a delayed call: no value, only its end
};

// The components a kind writes (bit 0 = x).
inline uint8_t FullMask(Kind kind) {
  switch (kind) {
    case Kind::AnchorPosition:
      return 0x3;
    case Kind::Value:
      return 0xF;
    default:
      return 0x7;
  }
}

struct PathData {
  std::vector<Vector3> waypoints;  // as given
  std::vector<Vector3> points;     // start + waypoints (+ start when closed)
  // The sampled curve with the cumulative length at each sample, side by side so a frame's search
  // and lerp read one block.
  struct Sample {
    Vector3 point;
    float length;
  };
  std::vector<Sample> samples;
  PathOptions options;
  bool local = false;
  float length = 0.0f;
  // The segment the last evaluation found: progress moves a little each frame, so the next one
  // is almost always that segment or the one after it, and the search is skipped. Only a hint:
  // any value gives the same point.
  mutable uint32_t lastSegment = 1;
  // Samples the curve through `start` and the waypoints (tween_path.cpp).
  void Build(const Vector3& start);
  Vector3 Evaluate(float fraction) const {
    return Evaluate(samples.data(), samples.size(), length, lastSegment, fraction);
  }
  // The same over samples [s, s + n) of total `length`, for a caller that keeps these fields (and
  // its own hint) elsewhere. Inline: a path tween's frame is little more than this.
  static Vector3 Evaluate(const Sample* s, size_t n, float length, uint32_t& hint, float fraction);
  // The segment that holds `target` when neither the hint nor the one after it does: a search.
  static size_t FindSegment(const Sample* s, size_t n, float target);
};

inline Vector3 PathData::Evaluate(const Sample* s, size_t n, float length, uint32_t& hint, float fraction) {
  if (n == 0) return Vector3(0.0f);
  if (length <= 0.0f || fraction <= 0.0f) return s[0].point;
  if (fraction >= 1.0f) return s[n - 1].point;
  const float target = fraction * length;
  // Segment h holds the target when the sample before h is not past it and h is (the lengths
  // never decrease).
  const size_t last = n - 1;
  auto holds = [&](size_t h) { return h >= 1 && h <= last && s[h - 1].length <= target && target < s[h].length; };
  size_t j = hint;
  if (!holds(j) && !holds(++j)) [[unlikely]]
    j = FindSegment(s, n, target);
  hint = static_cast<uint32_t>(j);  // a hint only: one past 2^32 samples just searches again
  const float a = s[j - 1].length;
  const float b = s[j].length;
  const float t = b > a ? (target - a) / (b - a) : 0.0f;
  return s[j - 1].point + (s[j].point - s[j - 1].point) * t;
}

struct Extras;
struct Record;

// A path's pose at eased progress e (and its facing when it looks ahead): what both the full
// step and the fast step write (tween_path.cpp).
void WritePath(Transform& t, const PathData& path, float e);
// A value tween's setter with the lanes its width uses (tween_engine.cpp).
Vector4 ReadValue(const Extras& x, uint8_t mask);
void WriteValue(Extras& x, uint8_t mask, const Vector4& v);

struct SequenceItem {
  uint32_t slot = 0;  // 0: a callback item
  double start = 0.0;
  double span = 0.0;
  double lastLocal = -1.0;  // child time last rendered (-1: never)
  TweenCallback callback;
};

// The update list, in creation order, kept as parallel arrays so the frame streams as few bytes
// as it can: a plain transform tween (one loop, all axes, no per-frame callback or curve, its
// target the transform itself, started and playing) advances from its entries alone, 56 bytes of
// which only the 8-byte elapsed time is written, plus the transform it moves; its record is not
// touched. While `fast` is set the entry's elapsed time is the true one and the move data is a
// copy of the record's; any outside access to the record takes it off the fast path first
// (TweenModule::Demote), and the next update step decides whether it returns.
// Four floats in one register (a compiler extension g++ and clang share; plain code elsewhere).
typedef float Float4 __attribute__((vector_size(16)));

struct ActiveEntry {
  static constexpr uint8_t kUnscaled = 0x1;
  static constexpr uint8_t kBackwards = 0x2;  // this loop runs backwards (yoyo)
  static constexpr int kMaskShift = 2;        // then a value tween's axis mask
  uint32_t slot = 0;
  Kind kind = Kind::Value;
  Ease ease = Eases::kDefault;
  uint8_t road = 0;   // 0: the full step; else which specialised fast step (kind x ease)
  uint8_t flags = 0;  // of a fast entry, as above
};
struct FastMove {
  union {
    Transform* transform = nullptr;  // what transform kinds and paths write
    Extras* value;                   // a value tween's setter and target
  };
  double duration = 0.0;   // the record's, widened once here rather than every frame
  double loopStart = 0.0;  // elapsed time at which the current loop began
  double loopEnd = 0.0;    // the first elapsed time of the next loop (or the end): the full step takes over
  // What a path frame reads, so that it reads the path's samples and nothing else of its data. The
  // samples are built when the tween starts, always on the full step, and a path goes fast again
  // (and fills this again) only after that.
  struct Path {
    const PathData* data;
    const PathData::Sample* samples;
    uint32_t count;
    float length;
    mutable uint32_t hint;  // the fast road's own segment hint
    bool direct;            // a world path without look-ahead: a root's pose is the point itself
  };
  struct Ends {
    Float4 start, end;  // x, y, z (or x, y, or a value's lanes)
  };
  union {
    Ends ends{};
    Path path;
  };
};
static_assert(sizeof(FastMove) == 64);

struct EndListener {
  uint64_t id;
  std::function<void(bool)> call;
};

// Everything a plain move tween does not need, kept off the hot records.
struct Extras {
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::function<float(float)> curve;
  // A value tween's getter and setter, kept as the caller's own types and picked by its width
  // (axis mask 0x1, 0x3, 0x7 or 0xF), so a frame calls the caller's setter once, not through a
  // Vector4 wrapper.
  std::function<float()> get1;
  std::function<Vector2()> get2;
  std::function<Vector3()> get3;
  std::function<Vector4()> get4;
  std::function<void(float)> set1;
  std::function<void(Vector2)> set2;
  std::function<void(Vector3)> set3;
  std::function<void(Vector4)> set4;
  Object* fastTarget = nullptr;  // a fast value tween's target (its destroyed flag is read per frame)
  double seqLocal = -1.0;        // local time the children were last rendered at (-1: never)
  // A fast sequence's running child (one at a time): its item, its record and its own fast move.
  // What a frame reads and writes comes first, together. (Aligning it to a cache line makes every
  // Extras an aligned allocation, which spread paths' data and cost them more than it saved.)
  struct SequenceFast {
    FastMove move;
    Object* target = nullptr;  // the sequence's own target, read every frame
    double limit = 0.0;        // the first local time at which anything else on the timeline acts
    // Copies of what the frame reads of the item and the child's record (nothing changes them
    // while the sequence stays fast), so those are not read.
    double itemStart = 0.0;
    double itemSpan = 0.0;
    double childDelay = 0.0;
    double lastLocal = -1.0;      // item->lastLocal, as the frames left it
    Ease ease = Eases::kDefault;  // the child's; its kind and transform type are the road's
    uint8_t flags = 0;
    // The frames keep the sequence's local time, the item's and the child's elapsed time here
    // and in the sequence's entry only; WriteBackFastSequence writes them where they belong
    // (three cache lines a frame fewer) whenever anything may read them: the record is read or
    // demoted, or the full step takes over.
    bool unwritten = false;
    Record* child = nullptr;
    SequenceItem* item = nullptr;
  } seqFast;
  // `elapsed` and `m`: the fast sequence's entry.
  void WriteBackFastSequence(double elapsed, const FastMove& m);
  std::unique_ptr<PathData> path;
  std::vector<SequenceItem> items;
  double lastJoinStart = 0.0;
  std::vector<EndListener> listeners;
  void Clear();
};

struct Record {
  Kind kind = Kind::Value;
  Ease ease = Eases::kDefault;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;
  uint8_t axisMask = 0xF;  // components written (bit 0 = x)
  bool alive = false;
  bool playing = false;
  bool started = false;
  bool delayDone = false;
  bool complete = false;
  bool autoKill = true;
  bool relative = false;
  bool from = false;
  bool fromRelative = false;
  bool speedBased = false;
  bool unscaled = false;
  bool nested = false;
  bool endNotified = false;
  bool startFired = false;
  bool fast = false;  // on the fast path: its active entry holds the elapsed time
  int32_t loops = 1;
  float duration = 0.0f;  // one loop; the speed until a speed-based tween starts
  float delay = 0.0f;
  float delayElapsed = 0.0f;
  float easeParam = -1.0f;
  float easePeriod = 0.0f;
  uint32_t activeIndex = 0;  // position in the active list (top-level records)
  double elapsed = 0.0;
  Vector4 start{0.0f};
  Vector4 end{0.0f};
  Transform* transform = nullptr;
  std::shared_ptr<Object> target;  // keeps the memory alive; dead target kills the tween
  uint32_t generation = 1;
  uint32_t parent = 0;
  std::unique_ptr<Extras> extras;
};
// A fast sequence's local time at `elapsed`, within the loop its entry `m` is in.
inline double FastSequenceLocal(double elapsed, const FastMove& m) {
  return std::clamp(elapsed - m.loopStart, 0.0, m.duration);
}
// What SequenceStep would have written each frame.
inline void Extras::WriteBackFastSequence(double elapsed, const FastMove& m) {
  SequenceFast& f = seqFast;
  if (!f.unwritten) return;
  seqLocal = FastSequenceLocal(elapsed, m);
  f.item->lastLocal = f.lastLocal;
  f.child->elapsed = f.lastLocal - f.childDelay;
  f.unwritten = false;
}
static_assert(sizeof(Record) <= 128);

struct ActiveList {
  std::vector<ActiveEntry> entries;
  std::vector<double> elapsed;  // the true elapsed time of fast entries
  std::vector<FastMove> moves;
  size_t Size() const { return entries.size(); }
  bool Empty() const { return entries.empty(); }
  void Push(uint32_t slot);
  void Move(size_t from, size_t to);
  void Resize(size_t n);
  void Clear();
};

class TweenModule final : public IEngineModule {
 public:
  TweenModule();
  ~TweenModule() override;
  void Shutdown() override;

  static TweenModule& Get() { return Player::Module<TweenModule>(); }
  static TweenModule* TryGet() { return Player::TryModule<TweenModule>(); }

  Record& At(uint32_t slot) { return (*pages_[slot >> kPageBits])[slot & kPageMask]; }
  // The live record behind a handle, taken off the fast path so it can be read and changed.
  Record* Find(uint32_t slot, uint32_t generation);
  // The live record for reading only: its elapsed time is brought up to date, and it stays fast.
  const Record* Peek(uint32_t slot, uint32_t generation);
  // Moves a fast record's state back into it; the next update step decides whether it returns.
  void Demote(Record& r) {
    if (!r.fast) return;
    Refresh(r);
    active_.entries[r.activeIndex].road = 0;
    r.fast = false;
  }
  // Brings what a fast record's frames keep elsewhere back into it, and into a fast sequence's
  // running child; the record stays fast.
  void Refresh(Record& r) {
    if (!r.fast) return;
    r.elapsed = active_.elapsed[r.activeIndex];
    if (r.extras) r.extras->WriteBackFastSequence(r.elapsed, active_.moves[r.activeIndex]);
  }
  Extras& ExtrasOf(Record& r);

  // A fresh playing record, added to the update list.
  uint32_t Create(Kind kind, float duration);
  Tween Handle(uint32_t slot);

  void Startup(uint32_t slot);
  void Goto(uint32_t slot, double to, bool silent);
  void Kill(uint32_t slot, bool complete);
  void Rewind(uint32_t slot);
  void Complete(uint32_t slot);
  void AddToSequence(uint32_t seq, uint32_t child, double at);
  double Full(const Record& r) const;
  void Flush();
  void Apply(Record& r, int loop, double position);  // renders one non-sequence record

  // Calls f(slot, record) on each live top-level record whose target is `target` (every one for
  // null), in creation order; unless f only reads, the records visited leave the fast path.
  // Returns how many f accepted.
  template <class F>
  int ForEachTopLevel(const Object* target, F f, bool reads = false) {
    int count = 0;
    const size_t n = active_.Size();
    ++depth_;
    for (size_t i = 0; i < n && i < active_.Size(); ++i) {
      const uint32_t slot = active_.entries[i].slot;
      Record& r = At(slot);
      if (!r.alive || r.nested || (target && r.target.get() != target)) continue;
      if (!reads)
        Demote(r);
      else
        Refresh(r);
      if (f(slot, r)) ++count;
    }
    --depth_;
    Flush();
    return count;
  }
  int TopLevelCount();

  uint64_t nextListenerId = 1;

 private:
  static constexpr uint32_t kPageBits = 10;
  static constexpr uint32_t kPageMask = (1u << kPageBits) - 1;

  void Update();
  void Step(size_t index, float scaled, float unscaled);
  void TryPromote(size_t index);
  void TryPromoteSequence(size_t index);
  // Checks that a record can run on the fast step and fills its move block (tween_fast_step.cpp).
  bool FillFast(Record& r, FastMove& m, uint8_t& flags, bool& plain);
  void Fire(uint32_t slot, TweenCallback Extras::*which, bool silent);
  void NotifyEnd(uint32_t slot, bool completed);
  void Render(uint32_t slot, double from, double to, bool silent);
  void RenderSequence(uint32_t slot, double from, double to, bool silent);
  void RenderLocal(uint32_t slot, double local, bool silent);
  Vector4 Read(const Record& r) const;
  void Write(Record& r, const Vector4& v);
  void Release(uint32_t slot);
  void KillNested(uint32_t slot);
  void KillNestedDead(uint32_t slot);  // a nested tween whose target was destroyed
  void Locate(const Record& r, double elapsed, int& loop, double& position) const;
  int LoopsDone(const Record& r, double elapsed) const;

  std::vector<std::unique_ptr<std::array<Record, 1u << kPageBits>>> pages_;
  std::vector<uint32_t> free_;
  ActiveList active_;                // top-level and nested records, in creation order
  std::vector<uint32_t> toRelease_;  // killed, freed when nothing walks the tables
  std::vector<uint32_t> releasing_;  // the batch Flush is releasing (Flush never nests)
  std::vector<std::unique_ptr<Extras>> extrasPool_;
  uint32_t nextFresh_ = 1;  // slot 0 is never used, so 0 can mean "none"
  int depth_ = 0;
  bool flushing_ = false;  // updates and callbacks in progress
  bool shuttingDown_ = false;
  uint64_t seenDeaths_ = 0;  // Transform::WatchedDeaths() as of the last update
  bool activeDirty_ = false;
};

}  // namespace TweenDetail

// Grants the tween internals access to the handles' fields.
class TweenAccess {
 public:
  static Tween Make(uint32_t slot, uint32_t generation) { return Tween(slot, generation); }
  static Sequence MakeSequence(const Tween& t) { return Sequence(t); }
  static uint32_t Generation(const Tween& t) { return t.generation_; }
};

}  // namespace Engine
