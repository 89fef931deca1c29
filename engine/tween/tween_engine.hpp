#pragma once
// Internal to engine/tween: the pooled tween records and the module that advances them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/tween/tween.hpp"

namespace Engine {

class Transform;

namespace TweenDetail {

enum class Kind : uint8_t {
  Value,          // generic getter/setter over Vector4
  Position,       // world position
  LocalPosition,
  AnchorPosition,  // RectTransform anchoredPosition (x, y)
  Rotation,       // world Euler angles
  LocalRotation,
  Scale,          // local scale
  Path,
  Sequence,
  Callback,  // a delayed call: no value, only its end
};

struct PathData {
  std::vector<Vector3> waypoints;  // as given
  std::vector<Vector3> points;     // start + waypoints (+ start when closed)
  std::vector<float> sampleLength;  // cumulative length at each sample
  std::vector<Vector3> samples;
  PathOptions options;
  bool local = false;
  float length = 0.0f;
  Vector3 Evaluate(float fraction) const;
};

struct SequenceItem {
  uint32_t slot = 0;  // 0: a callback item
  double start = 0.0;
  double span = 0.0;
  double lastLocal = -1.0;  // child time last rendered (-1: never)
  std::function<void()> callback;
};

struct EndListener {
  uint64_t id;
  std::function<void(bool)> call;
};

// Everything a plain move tween does not need, kept off the hot records.
struct Extras {
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::function<float(float)> curve;
  std::function<Vector4()> getter;
  std::function<void(const Vector4&)> setter;
  std::unique_ptr<PathData> path;
  std::vector<SequenceItem> items;
  double lastJoinStart = 0.0;
  double seqLocal = -1.0;  // local time the children were last rendered at (-1: never)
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
  int32_t loops = 1;
  float duration = 0.0f;  // one loop; the speed until a speed-based tween starts
  float delay = 0.0f;
  float delayElapsed = 0.0f;
  float easeParam = -1.0f;
  float easePeriod = 0.0f;
  double elapsed = 0.0;
  Vector4 start{0.0f};
  Vector4 end{0.0f};
  Transform* transform = nullptr;
  std::shared_ptr<Object> target;  // keeps the memory alive; dead target kills the tween
  uint32_t generation = 1;
  uint32_t parent = 0;
  std::unique_ptr<Extras> extras;
};
// Two cache lines; the update walks thousands of them every frame.
static_assert(sizeof(Record) <= 128);

class TweenModule final : public IEngineModule {
 public:
  TweenModule();
  ~TweenModule() override;
  void Shutdown() override;

  static TweenModule& Get() { return Player::Module<TweenModule>(); }
  static TweenModule* TryGet() { return Player::TryModule<TweenModule>(); }

  Record& At(uint32_t slot) { return (*pages_[slot >> kPageBits])[slot & kPageMask]; }
  Record* Find(uint32_t slot, uint32_t generation);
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

  template <class F>
  int ForEachTopLevel(F f) {
    int count = 0;
    const size_t n = active_.size();
    ++depth_;
    for (size_t i = 0; i < n && i < active_.size(); ++i) {
      Record& r = At(active_[i]);
      if (r.alive && !r.nested && f(active_[i], r)) ++count;
    }
    --depth_;
    Flush();
    return count;
  }

  uint64_t nextListenerId = 1;

 private:
  static constexpr uint32_t kPageBits = 10;
  static constexpr uint32_t kPageMask = (1u << kPageBits) - 1;

  void Update();
  void Fire(uint32_t slot, std::function<void()> Extras::*which, bool silent);
  void NotifyEnd(uint32_t slot, bool completed);
  void Render(uint32_t slot, double from, double to, bool silent);
  void RenderSequence(uint32_t slot, double from, double to, bool silent);
  void RenderLocal(uint32_t slot, double local, bool silent);
  Vector4 Read(const Record& r) const;
  void Write(Record& r, const Vector4& v);
  void Release(uint32_t slot);
  void KillNested(uint32_t slot);
  void Locate(const Record& r, double elapsed, int& loop, double& position) const;
  int LoopsDone(const Record& r, double elapsed) const;

  std::vector<std::unique_ptr<std::array<Record, 1u << kPageBits>>> pages_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;     // top-level and nested records, in creation order
  std::vector<uint32_t> toRelease_;  // killed, freed when nothing walks the tables
  std::vector<std::unique_ptr<Extras>> extrasPool_;
  uint32_t nextFresh_ = 1;  // slot 0 is never used, so 0 can mean "none"
  int depth_ = 0;
  bool flushing_ = false;  // updates and callbacks in progress
  bool shuttingDown_ = false;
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
