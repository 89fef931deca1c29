#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace VisualFlow::Skeletons {

// One subscription of a step to a skeleton's animation events. The handler is guarded (a call
// after its step was destroyed does nothing, and a call holds the step alive for its length);
// subscribing again to the same state keeps the one subscription.
class SkeletonEventSubscription {
 public:
  using Handler = Engine::AnimationState::EventHandler::Handler;

  // False (and nothing subscribed) without a skeleton that has data.
  bool Subscribe(const Engine::Ref<Engine::SkeletonAnimation>& animation, Handler handler);
  void Unsubscribe();
  bool IsSubscribed() const { return !state_.expired(); }

 private:
  std::weak_ptr<Engine::AnimationState> state_;
  Handler handler_;
};

// Plays nameMusic through the audio service when an animation event named eventName fires: with
// noLoop, once for the life of the component; otherwise at every matching event (while
// outPlaysound is false). The handler stays subscribed after the step; running the step again
// does not add a second one. Disabling the component stops nameMusic.
class PlaySoundSkeleton : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string eventName;
  std::string nameMusic;
  bool noLoop = false;
  bool logDebugMessage = false;
  bool outPlaysound = false;

  void Dispose() override;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
  void OnDisable() override;

 private:
  void HandleEvent(Engine::TrackEntry& entry, const Engine::SkeletonEvent& event);
  SkeletonEventSubscription subscription_;
};

// Subscribes when the component starts; the first event named eventName after that plays
// nameMusic and ends the subscription. Executing the step does nothing.
class ShowBoxTextSkeleton : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string eventName;
  std::string nameMusic;
  bool logDebugMessage = false;

  void Dispose() override;

 protected:
  void Start() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void HandleEvent(Engine::TrackEntry& entry, const Engine::SkeletonEvent& event);
  SkeletonEventSubscription subscription_;
};

// Executing subscribes; the first event named eventName after that, while noLoop is true, plays
// showText (when set) and turns noLoop off, so later events do nothing. noLoop is template data
// that the run changes: a second execution finds it off.
class ShowTextSkeleton : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  std::string eventName;
  Engine::Ref<Timelines::Timeline> showText;
  bool noLoop = true;

  void Dispose() override;

  // The sound groups the audio package knows.
  static std::vector<std::string> GetSoundGroups();

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  void HandleEvent(Engine::TrackEntry& entry, const Engine::SkeletonEvent& event);
  SkeletonEventSubscription subscription_;
};

}  // namespace VisualFlow::Skeletons
