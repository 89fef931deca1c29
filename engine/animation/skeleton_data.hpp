#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/skin.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

// A bone's setup (local) transform relative to its parent; -1 parent for a root.
struct BoneData {
  int index = 0;
  std::string name;
  int parent = -1;
  Vector2 position{0.0f};
  float rotation = 0.0f;  // degrees, counter-clockwise
  Vector2 scale{1.0f};
};

// A slot hangs on a bone and shows at most one attachment; slots draw in their list order.
struct SlotData {
  int index = 0;
  std::string name;
  int bone = 0;
  std::string attachmentName;  // setup attachment (empty: none)
  Color color = Color::white;
};

// An event definition that animations key.
struct EventData {
  std::string name;
};

struct EventKey {
  float time = 0.0f;
  std::shared_ptr<const EventData> data;
};

// A bone's local transform at a time.
struct BoneKey {
  float time = 0.0f;
  Vector2 position{0.0f};
  float rotation = 0.0f;
  Vector2 scale{1.0f};
};

// Which of a bone's values a timeline keys: a channel is keyed when any key names it (a key that
// leaves out a keyed value holds the bone's setup value there); unkeyed channels are left alone.
struct BoneTimeline {
  int bone = 0;
  bool position = false, rotation = false, scale = false;
  std::vector<BoneKey> keys;  // by time
};

// The slot shows the named attachment from the key's time on (empty name: nothing).
struct AttachmentKey {
  float time = 0.0f;
  std::string attachmentName;
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<AttachmentKey> keys;  // by time
};

class Skeleton;

// A named animation of a skeleton: a duration in seconds, keyed events and keyed bone transforms
// and slot attachments. Keys lie within [0, duration]; bone keys are interpolated linearly,
// attachment keys hold until the next one.
class AnimationData {
 public:
  const std::string& Name() const { return name_; }
  float Duration() const { return duration_; }
  const std::vector<EventKey>& Events() const { return events_; }
  const std::vector<BoneTimeline>& BoneTimelines() const { return bones_; }
  const std::vector<AttachmentTimeline>& AttachmentTimelines() const { return slots_; }

  // Poses `skeleton` at `time` (clamped to the keys): bones and slots this animation keys.
  void Apply(Skeleton& skeleton, float time) const;

 private:
  friend class SkeletonDataReader;
  std::string name_;
  float duration_ = 0.0f;
  std::vector<EventKey> events_;
  std::vector<BoneTimeline> bones_;
  std::vector<AttachmentTimeline> slots_;
};

// Everything a skeleton file holds, shared by every skeleton made from it.
//
// File format (JSON, all lists optional except "bones"):
//   {"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0, "y": 1,
//               "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "slots": [{"name": "body", "bone": "root", "attachment": "body", "color": [1, 1, 1, 1]}],
//    "skins": [{"name": "default", "bones": ["arm"],
//               "attachments": {"body": {"body": {"sprite": "art/body", "x": 0, "y": 0,
//                                                 "rotation": 0, "scaleX": 1, "scaleY": 1}}}}],
//    "events": [{"name": "step"}],
//    "animations": [{"name": "walk", "duration": 1,
//                    "events": [{"time": 0.5, "name": "step"}],
//                    "bones": {"arm": [{"time": 0, "rotation": 0}, {"time": 1, "rotation": 90}]},
//                    "slots": {"body": [{"time": 0, "attachment": "body"}]}}]}
// Names are unique per kind; a bone's parent is named (any order, no cycles). The skin named
// "default" is the one a skeleton falls back on.
class SkeletonData {
 public:
  // Limits a file must keep; past them it is refused (hostile or broken content).
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static constexpr int kMaxDepth = 32;
  static constexpr std::size_t kMaxBones = 1024;
  static constexpr std::size_t kMaxSlots = 1024;
  static constexpr std::size_t kMaxSkins = 256;
  static constexpr std::size_t kMaxAttachments = 16384;  // over all skins
  static constexpr std::size_t kMaxEvents = 1024;
  static constexpr std::size_t kMaxAnimations = 1024;
  static constexpr std::size_t kMaxKeys = 262144;  // over all animations
  static constexpr std::size_t kMaxNameLength = 256;

  // Reads a skeleton file's text. Null, with `error` naming `file` and what is wrong, on any fault;
  // sprites are not loaded here (see ResolveSprites).
  static std::shared_ptr<SkeletonData> Parse(std::string_view text, const std::string& file, std::string& error);

  // Loads every attachment's sprite through the content loader; a missing sprite is logged with
  // the file's name and leaves that attachment undrawn.
  void ResolveSprites(const std::string& file);

  const std::string& Name() const { return name_; }
  const std::vector<BoneData>& Bones() const { return bones_; }
  const std::vector<SlotData>& Slots() const { return slots_; }
  const std::vector<std::shared_ptr<Skin>>& Skins() const { return skins_; }
  const std::vector<std::shared_ptr<const EventData>>& Events() const { return events_; }
  const std::vector<std::shared_ptr<const AnimationData>>& Animations() const { return animations_; }
  // Bones ordered parents before children (every parent's index comes earlier in this list).
  const std::vector<int>& BoneOrder() const { return boneOrder_; }

  const BoneData* FindBone(std::string_view name) const;
  const SlotData* FindSlot(std::string_view name) const;
  std::shared_ptr<Skin> FindSkin(std::string_view name) const;
  std::shared_ptr<Skin> DefaultSkin() const { return defaultSkin_; }
  std::shared_ptr<const EventData> FindEvent(std::string_view name) const;
  std::shared_ptr<const AnimationData> FindAnimation(std::string_view name) const;

 private:
  friend class SkeletonDataReader;
  std::string name_;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<std::shared_ptr<Skin>> skins_;
  std::shared_ptr<Skin> defaultSkin_;
  std::vector<std::shared_ptr<const EventData>> events_;
  std::vector<std::shared_ptr<const AnimationData>> animations_;
  std::vector<int> boneOrder_;
};

}  // namespace Engine
