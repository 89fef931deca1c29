/*
 * Plays a sequence by turning its elapsed time into times for its children and callbacks.
 * RenderSequence splits a step into loops and passes each stop to RenderLocal, which eases the
 * time, fires the callbacks it crossed and sends each child to its own time. AddToSequence builds
 * the item list before the start. Callbacks can kill the sequence at any point, so the code checks
 * that it is alive after each one, and killed slots are only queued for a later release.
 */
#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"

namespace Engine::TweenDetail {

void TweenModule::RenderSequence(uint32_t slot, double from, double to, bool silent) {
  Record& s = At(slot);
  const double d = s.duration;
  if (d <= 0.0) {
    RenderLocal(slot, 0.0, silent);
    return;
  }
  // Odd yoyo loops run backwards: with a duration of 2, position 0.5 in loop 1 becomes 1.5.
  auto local = [&](int loop, double pos) { return s.loopType == LoopType::Yoyo && (loop & 1) ? d - pos : pos; };
  int fromLoop, toLoop;
  double fromPos, toPos;
  Locate(s, from, fromLoop, fromPos);
  Locate(s, to, toLoop, toPos);
  // A step back goes straight to its target time, without stopping at the loop ends in between.
  if (to < from) {
    RenderLocal(slot, local(toLoop, toPos), silent);
    return;
  }
  // Each loop passed is played to its end, so a long frame skips no callback. With a duration of
  // 2, a restarting step from 1.5 to 4.5 plays to 2, rewinds, plays to 2 again, rewinds and stops
  // at 0.5.
  for (int loop = fromLoop; loop <= toLoop; ++loop) {
    if (loop > fromLoop) {
      RenderLocal(slot, local(loop - 1, d), silent);
      if (!s.alive) return;
      if (s.loopType != LoopType::Yoyo) {
        // A new loop starts the timeline again: children go back (quietly) and callbacks re-arm.
        RenderLocal(slot, 0.0, true);
        // Below zero, so that a callback at time 0 counts as crossed again.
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
    // Going back visits the items in reverse, so what was applied last is undone first.
    SequenceItem& item = x.items[forward ? k : n - 1 - k];
    if (item.slot == 0) {
      if (silent || !item.callback) continue;
      // The old time is excluded and the new one included: a callback at 1 fires on the step from
      // 0.5 to 1, but not again from 1 to 1.5.
      const bool crossed = forward ? (old < item.start && item.start <= localTime)
                                   : (localTime <= item.start && item.start < old);
      if (!crossed) continue;
      // Flush does nothing while depth_ is above zero, so no slot is recycled during the callback.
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
    // A child that stays at its start or end is not written again, which leaves later tweens on
    // the same property in charge.
    if (lt == item.lastLocal) continue;
    item.lastLocal = lt;
    double childTime = lt - c.delay;
    // Still within the child's delay. A child that has started was rewound to here, so it goes
    // back to its first value.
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
  // Keeps the slot from being released between onKill and KillNested, which checks again in case
  // onKill already killed it.
  ++depth_;
  Fire(slot, &Extras::onKill, false);
  KillNested(slot);
  --depth_;
}

void TweenModule::KillNested(uint32_t slot) {
  Record& r = At(slot);
  if (!r.alive) return;
  // Cleared first, so a listener that calls back in finds the tween dead and cannot end it twice.
  r.alive = false;
  r.playing = false;
  if (r.kind == Kind::Sequence && r.extras)
    for (const auto& item : r.extras->items)
      if (item.slot) KillNested(item.slot);
  NotifyEnd(slot, false);
  toRelease_.push_back(slot);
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
  // The next Flush drops the child from the active list, as only the sequence drives it from now
  // on.
  activeDirty_ = true;
  SequenceItem item;
  item.slot = child;
  item.start = at;
  // The delay is part of the span: joining at 1 with a delay of 0.5 and a full length of 2 gives a
  // span of 2.5 and a sequence of at least 3.5.
  item.span = c.delay + Full(c);
  ExtrasOf(s).items.push_back(std::move(item));
  s.duration = std::max(s.duration, static_cast<float>(at + c.delay + Full(c)));
}

}  // namespace Engine::TweenDetail
