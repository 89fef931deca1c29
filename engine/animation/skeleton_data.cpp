/*
 * Turns skeleton JSON into checked, index-linked data and samples its animations onto a live
 * skeleton. Parse tests size and nesting before building the document, then a reader fills bones,
 * slots, skins, events and animations in that order, since later sections name entries of earlier
 * ones. The first fault ends the read and no data is returned. Sprites are loaded in a separate
 * step, after parsing. Apply relies on what the reader set up: sorted keys, non-empty timelines
 * and flags for the values a timeline drives.
 */
#include "engine/animation/skeleton_data.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/animation/skeleton.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"

namespace Engine {

namespace {

using Json = nlohmann::json;

// Deepest nesting of objects and lists, found before parsing so a deep document is refused
// without building it.
int NestingDepth(std::string_view text) {
  // An object holding a list, such as {"a": [1]}, gives 2.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside a string are text and must not count. The escape flag covers one character,
    // so an escaped quote does not end the string and an escaped backslash does not escape the
    // quote after it.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

// Reads one skeleton document; every fault sets `error` (without the file name) and returns false.
class SkeletonDataReader {
 public:
  // Keeps references only, so both arguments must outlive the reader. The error text must start
  // empty, because the section readers take an empty text to mean that no fault has occurred.
  SkeletonDataReader(SkeletonData& data, std::string& error) : data_(data), error_(error) {}

  bool Read(const Json& root) {
    if (!root.is_object()) return Fail("the document is not an object");
    static const std::set<std::string> known{"bones", "slots", "skins", "events", "animations"};
    // A misspelt section name is refused here instead of being silently ignored.
    for (auto it = root.begin(); it != root.end(); ++it)
      if (!known.count(it.key())) return Fail("unknown member '" + Log::Escape(it.key()) + "'");
    // The order matters: slots look up bones, skins look up bones and slots, and animations look
    // up bones, slots and events. The chain stops at the first section that fails.
    return ReadBones(root) && ReadSlots(root) && ReadSkins(root) && ReadEvents(root) && ReadAnimations(root);
  }

 private:
  // Returns false so that a check can set the message and leave in one statement.
  bool Fail(std::string what) {
    error_ = std::move(what);
    return false;
  }

  // Null means either an absent optional list or a fault; callers tell them apart by whether the
  // error text is empty. The pointer returned points into the parent document and lives no longer
  // than it does.
  const Json* List(const Json& parent, const char* key, std::size_t limit, bool required) {
    auto it = parent.find(key);
    if (it == parent.end()) {
      if (required) Fail(std::string("'") + key + "' is missing");
      return nullptr;
    }
    // A member present with the value null is a fault too, not an absent list.
    if (!it->is_array()) {
      Fail(std::string("'") + key + "' is not a list");
      return nullptr;
    }
    if (it->size() > limit) {
      Fail(std::string("'") + key + "' has " + std::to_string(it->size()) + " entries (at most " +
           std::to_string(limit) + ")");
      return nullptr;
    }
    return &*it;
  }

  bool Name(const Json& entry, const std::string& where, std::string& out, const char* key = "name") {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return Fail(where + ": '" + key + "' is not a text");
    const auto& text = it->get_ref<const std::string&>();
    // The limit counts bytes, so a name with non-ASCII characters reaches it with fewer
    // characters.
    if (text.empty() || text.size() > SkeletonData::kMaxNameLength)
      return Fail(where + ": '" + key + "' is empty or longer than " + std::to_string(SkeletonData::kMaxNameLength));
    out = text;
    return true;
  }

  // An optional float member; must be finite and within the float range.
  bool Number(const Json& entry, const std::string& where, const char* key, float& out) {
    auto it = entry.find(key);
    // The output keeps what the caller put there, which is how defaults and setup-pose values
    // carry through.
    if (it == entry.end()) return true;
    if (!it->is_number()) return Fail(where + ": '" + key + "' is not a number");
    // Read as a double so the range can be checked before narrowing: 1e39 is a finite double but
    // does not fit in a float.
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
      return Fail(where + ": '" + key + "' is out of range");
    out = static_cast<float>(v);
    return true;
  }

  bool Object(const Json& entry, const std::string& where) {
    if (!entry.is_object()) return Fail(where + " is not an object");
    return true;
  }

  // Works in three passes: read every bone and its parent's name, turn names into indices, then
  // measure depths. A bone may therefore name a parent that comes later in the list.
  bool ReadBones(const Json& root) {
    const Json* list = List(root, "bones", SkeletonData::kMaxBones, true);
    if (!list) return false;
    std::map<std::string, int, std::less<>> index;
    std::vector<std::string> parents;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& j = (*list)[i];
      const std::string where = "bone " + std::to_string(i);
      BoneData bone;
      bone.index = static_cast<int>(i);
      if (!Object(j, where) || !Name(j, where, bone.name)) return false;
      if (!Number(j, where, "x", bone.position.x) || !Number(j, where, "y", bone.position.y) ||
          !Number(j, where, "rotation", bone.rotation) || !Number(j, where, "scaleX", bone.scale.x) ||
          !Number(j, where, "scaleY", bone.scale.y))
        return false;
      std::string parent;
      // A parent that is present must have a non-empty name, so an empty string afterwards means a
      // root.
      if (j.contains("parent") && !Name(j, where, parent, "parent")) return false;
      // Emplace refuses a name already in the map, which catches duplicates while the index is
      // built.
      if (!index.emplace(bone.name, bone.index).second)
        return Fail(where + ": the name '" + Log::Escape(bone.name) + "' is used twice");
      // Pushed together with the bone, so parents[i] belongs to bones_[i] in the next pass.
      parents.push_back(parent);
      data_.bones_.push_back(std::move(bone));
    }
    for (std::size_t i = 0; i < parents.size(); ++i) {
      if (parents[i].empty()) continue;
      auto it = index.find(parents[i]);
      if (it == index.end()) return Fail("bone '" + Log::Escape(data_.bones_[i].name) + "': unknown parent");
      data_.bones_[i].parent = it->second;
    }
    // Parents before children; a chain that does not reach a root within the bone count is a cycle.
    std::vector<int> depth(data_.bones_.size(), -1);
    // Counts the steps up to a root. For two bones naming each other the count reaches 3, above
    // the bone count of 2, and the read fails; without that limit the walk would not end.
    for (std::size_t i = 0; i < data_.bones_.size(); ++i) {
      int steps = 0;
      for (int b = static_cast<int>(i); data_.bones_[static_cast<std::size_t>(b)].parent >= 0;
           b = data_.bones_[static_cast<std::size_t>(b)].parent) {
        if (++steps > static_cast<int>(data_.bones_.size()))
          return Fail("bone '" + Log::Escape(data_.bones_[i].name) + "' is its own ancestor (a parent cycle)");
      }
      depth[i] = steps;
    }
    for (std::size_t i = 0; i < depth.size(); ++i) data_.boneOrder_.push_back(static_cast<int>(i));
    // Sorting by depth puts each parent before its children, as the world update needs. Depths 1,
    // 0, 2 for bones 0, 1, 2 give the order 1, 0, 2; bones of equal depth stay in file order.
    std::stable_sort(data_.boneOrder_.begin(), data_.boneOrder_.end(), [&](int a, int b) {
      return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
    });
    return true;
  }

  bool Colour(const Json& j, const std::string& where, Color& out) {
    auto it = j.find("color");
    // Without the member the output keeps its default.
    if (it == j.end()) return true;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4))
      return Fail(where + ": 'color' is not a list of 3 or 4 numbers");
    // Three numbers leave the fourth at 1, so [1, 0, 0] is an opaque red.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; k < it->size(); ++k) {
      const Json& v = (*it)[k];
      if (!v.is_number()) return Fail(where + ": 'color' is not a list of numbers");
      const double d = v.get<double>();
      // Written as a negated range so that a NaN would be refused as well.
      if (!(d >= 0.0 && d <= 1.0)) return Fail(where + ": 'color' values lie outside [0, 1]");
      c[k] = static_cast<float>(d);
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }

  bool ReadSlots(const Json& root) {
    const Json* list = List(root, "slots", SkeletonData::kMaxSlots, false);
    // An absent list is fine and gives true; a list that failed its checks has set the error and
    // gives false.
    if (!list) return error_.empty();
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& j = (*list)[i];
      const std::string where = "slot " + std::to_string(i);
      SlotData slot;
      // The index is the position in the list, which Skeleton::SlotAt relies on.
      slot.index = static_cast<int>(i);
      std::string bone;
      if (!Object(j, where) || !Name(j, where, slot.name) || !Name(j, where, bone, "bone")) return false;
      const BoneData* b = data_.FindBone(bone);
      if (!b) return Fail(where + ": unknown bone '" + Log::Escape(bone) + "'");
      slot.bone = b->index;
      // Null and an absent member both leave the name empty, so the slot shows nothing in the
      // setup pose.
      if (j.contains("attachment") && !j["attachment"].is_null() && !Name(j, where, slot.attachmentName, "attachment"))
        return false;
      if (!Colour(j, where, slot.color)) return false;
      if (data_.FindSlot(slot.name)) return Fail(where + ": the name '" + Log::Escape(slot.name) + "' is used twice");
      data_.slots_.push_back(std::move(slot));
    }
    return true;
  }

  bool ReadSkins(const Json& root) {
    const Json* list = List(root, "skins", SkeletonData::kMaxSkins, false);
    if (!list) return error_.empty();
    // Counts attachments over all skins together, so many small skins cannot get round the limit.
    std::size_t total = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& j = (*list)[i];
      std::string where = "skin " + std::to_string(i);
      std::string name;
      if (!Object(j, where) || !Name(j, where, name)) return false;
      if (data_.FindSkin(name)) return Fail(where + ": the name '" + Log::Escape(name) + "' is used twice");
      auto skin = std::make_shared<Skin>(name);
      // Null is ambiguous here: an absent list goes on to the attachments, while a fault is caught
      // by the branch that tests the error.
      if (const Json* bones = List(j, "bones", SkeletonData::kMaxBones, false)) {
        for (const Json& b : *bones) {
          const BoneData* bone = b.is_string() ? data_.FindBone(b.get_ref<const std::string&>()) : nullptr;
          if (!bone) return Fail(where + ": 'bones' names an unknown bone");
          skin->AddBone(bone->index);
        }
      } else if (!error_.empty()) {
        return false;
      }
      if (auto it = j.find("attachments"); it != j.end()) {
        if (!it->is_object()) return Fail(where + ": 'attachments' is not an object");
        // The members are slot names, each holding an object that maps attachment names to their
        // placement.
        for (auto s = it->begin(); s != it->end(); ++s) {
          const SlotData* slot = data_.FindSlot(s.key());
          if (!slot) return Fail(where + ": unknown slot '" + Log::Escape(s.key()) + "'");
          if (!s->is_object()) return Fail(where + ": the attachments of a slot are not an object");
          for (auto a = s->begin(); a != s->end(); ++a) {
            if (++total > SkeletonData::kMaxAttachments)
              return Fail("more than " + std::to_string(SkeletonData::kMaxAttachments) + " attachments");
            const std::string at = where + " attachment '" + Log::Escape(a.key()) + "'";
            // The name is a member key and not a value, so Name cannot check it; the same length
            // rule is applied by hand.
            if (a.key().empty() || a.key().size() > SkeletonData::kMaxNameLength) return Fail(at + ": bad name");
            if (!Object(*a, at)) return false;
            auto attachment = std::make_shared<Attachment>();
            attachment->name = a.key();
            // Only the path is kept here, and it may be absent. ResolveSprites loads the image
            // later.
            if (a->contains("sprite") && !Name(*a, at, attachment->spritePath, "sprite")) return false;
            if (!Number(*a, at, "x", attachment->position.x) || !Number(*a, at, "y", attachment->position.y) ||
                !Number(*a, at, "rotation", attachment->rotation) || !Number(*a, at, "scaleX", attachment->scale.x) ||
                !Number(*a, at, "scaleY", attachment->scale.y))
              return false;
            skin->SetAttachment(slot->index, a.key(), std::move(attachment));
          }
        }
      }
      // The skin with exactly this name becomes the fallback for attachment lookups. It stays in
      // the list too, so it can also be chosen by name.
      if (name == "default") data_.defaultSkin_ = skin;
      data_.skins_.push_back(std::move(skin));
    }
    return true;
  }

  bool ReadEvents(const Json& root) {
    const Json* list = List(root, "events", SkeletonData::kMaxEvents, false);
    if (!list) return error_.empty();
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& j = (*list)[i];
      const std::string where = "event " + std::to_string(i);
      auto event = std::make_shared<EventData>();
      if (!Object(j, where) || !Name(j, where, event->name)) return false;
      // Names must be unique because animation keys refer to events by name.
      if (data_.FindEvent(event->name))
        return Fail(where + ": the name '" + Log::Escape(event->name) + "' is used twice");
      data_.events_.push_back(std::move(event));
    }
    return true;
  }

  bool KeyTime(const Json& key, const std::string& where, float duration, float& time) {
    // The presence check is needed as Number accepts a missing member, which would leave the time
    // unset by the file.
    if (!key.is_object() || !key.contains("time")) return Fail(where + ": a key is not an object with a 'time'");
    if (!Number(key, where, "time", time)) return false;
    // Both ends are allowed: with a duration of 2, keys at 0 and at 2 pass.
    if (time < 0.0f || time > duration) return Fail(where + ": a key's time lies outside [0, duration]");
    // The count runs across events, bones and slots of all animations, so the limit bounds the
    // whole file, not one list.
    if (++keys_ > SkeletonData::kMaxKeys) return Fail("more than " + std::to_string(SkeletonData::kMaxKeys) + " keys");
    return true;
  }

  bool ReadAnimations(const Json& root) {
    const Json* list = List(root, "animations", SkeletonData::kMaxAnimations, false);
    if (!list) return error_.empty();
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& j = (*list)[i];
      std::string where = "animation " + std::to_string(i);
      auto animation = std::make_shared<AnimationData>();
      if (!Object(j, where) || !Name(j, where, animation->name_)) return false;
      where = "animation '" + Log::Escape(animation->name_) + "'";
      if (data_.FindAnimation(animation->name_)) return Fail(where + " is defined twice");
      // Tested apart from Number, which would accept the absence. Every key's time is checked
      // against the duration, so it must be read before the keys.
      if (!j.contains("duration")) return Fail(where + ": 'duration' is missing");
      if (!Number(j, where, "duration", animation->duration_)) return false;
      if (animation->duration_ < 0.0f) return Fail(where + ": 'duration' is negative");
      const float duration = animation->duration_;
      if (const Json* events = List(j, "events", SkeletonData::kMaxKeys, false)) {
        for (const Json& key : *events) {
          EventKey e;
          std::string name;
          if (!KeyTime(key, where, duration, e.time) || !Name(key, where + " event key", name)) return false;
          // The key holds the event's shared data, so no lookup by name is needed during playback.
          e.data = data_.FindEvent(name);
          if (!e.data) return Fail(where + ": unknown event '" + Log::Escape(name) + "'");
          animation->events_.push_back(std::move(e));
        }
      } else if (!error_.empty()) {
        return false;
      }
      // Keys may come in any order in the file. The stable sort keeps events of equal time in file
      // order.
      std::stable_sort(animation->events_.begin(), animation->events_.end(),
                       [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
      if (auto it = j.find("bones"); it != j.end()) {
        if (!it->is_object()) return Fail(where + ": 'bones' is not an object");
        for (auto b = it->begin(); b != it->end(); ++b) {
          const BoneData* bone = data_.FindBone(b.key());
          if (!bone) return Fail(where + ": unknown bone '" + Log::Escape(b.key()) + "'");
          if (!b->is_array()) return Fail(where + ": the keys of a bone are not a list");
          BoneTimeline timeline;
          timeline.bone = bone->index;
          for (const Json& key : *b) {
            // Each key starts from the bone's setup pose, not from the key before it. With a setup
            // position of (0, 2), a key that sets only x to 5 stands for (5, 2).
            BoneKey k{0.0f, bone->position, bone->rotation, bone->scale};
            if (!KeyTime(key, where, duration, k.time)) return false;
            if (!Number(key, where, "x", k.position.x) || !Number(key, where, "y", k.position.y) ||
                !Number(key, where, "rotation", k.rotation) || !Number(key, where, "scaleX", k.scale.x) ||
                !Number(key, where, "scaleY", k.scale.y))
              return false;
            // Records which values any key of this bone mentions. Apply writes only those, so a
            // timeline of rotations leaves position and scale to whatever else set them.
            timeline.position = timeline.position || key.contains("x") || key.contains("y");
            timeline.rotation = timeline.rotation || key.contains("rotation");
            timeline.scale = timeline.scale || key.contains("scaleX") || key.contains("scaleY");
            timeline.keys.push_back(k);
          }
          // Apply finds its keys by binary search, which needs them in time order.
          std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                           [](const BoneKey& x, const BoneKey& y) { return x.time < y.time; });
          // Empty timelines are dropped, so the first and last key exist for those that are kept.
          if (!timeline.keys.empty()) animation->bones_.push_back(std::move(timeline));
        }
      }
      if (auto it = j.find("slots"); it != j.end()) {
        if (!it->is_object()) return Fail(where + ": 'slots' is not an object");
        for (auto s = it->begin(); s != it->end(); ++s) {
          const SlotData* slot = data_.FindSlot(s.key());
          if (!slot) return Fail(where + ": unknown slot '" + Log::Escape(s.key()) + "'");
          if (!s->is_array()) return Fail(where + ": the keys of a slot are not a list");
          AttachmentTimeline timeline;
          timeline.slot = slot->index;
          for (const Json& key : *s) {
            AttachmentKey k;
            if (!KeyTime(key, where, duration, k.time)) return false;
            auto a = key.find("attachment");
            // The member must be present, as null has a meaning of its own: the slot shows nothing
            // from that time on.
            if (a == key.end() || !(a->is_null() || a->is_string()))
              return Fail(where + ": a slot key's 'attachment' is not a text or null");
            // The name is not checked against the skins. What it finds depends on the skin in use
            // at playback, and an unknown name then clears the slot.
            if (a->is_string()) k.attachmentName = a->get<std::string>();
            if (k.attachmentName.size() > SkeletonData::kMaxNameLength) return Fail(where + ": a name is too long");
            timeline.keys.push_back(std::move(k));
          }
          std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                           [](const AttachmentKey& x, const AttachmentKey& y) { return x.time < y.time; });
          if (!timeline.keys.empty()) animation->slots_.push_back(std::move(timeline));
        }
      }
      data_.animations_.push_back(std::move(animation));
    }
    return true;
  }

  SkeletonData& data_;
  // Empty until the first fault; the section readers test it to tell an absent list from a bad
  // one.
  std::string& error_;
  // Running count of keys over the whole document, raised in KeyTime.
  std::size_t keys_ = 0;
};

// The cheap tests on the raw text come before the parser, so an oversized or deeply nested
// document is refused without being built. Messages start with the escaped file name, which the
// reader itself leaves out.
std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, const std::string& file, std::string& error) {
  const std::string name = Log::Escape(file);
  if (text.size() > kMaxFileBytes) {
    error = name + ": the skeleton file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return nullptr;
  }
  if (NestingDepth(text) > kMaxDepth) {
    error = name + ": the skeleton file nests deeper than " + std::to_string(kMaxDepth) + " levels";
    return nullptr;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = name + ": malformed JSON";
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  data->name_ = file;
  std::string what;
  // The data is filled in place and is dropped on a fault, so a half-read skeleton does not reach
  // the caller.
  if (!SkeletonDataReader(*data, what).Read(root)) {
    error = name + ": " + what;
    return nullptr;
  }
  return data;
}

// A sprite that fails to load is logged and left null; the skeleton stays usable, and LocalBounds
// passes over such attachments.
void SkeletonData::ResolveSprites(const std::string& file) {
  for (const auto& skin : skins_) {
    for (const SkinEntry& entry : skin->GetAttachments()) {
      Attachment& attachment = *entry.attachment;
      // Sprites already present are kept, so a second call tries only those still missing.
      if (attachment.spritePath.empty() || attachment.sprite) continue;
      std::string error;
      // The cast gives null for an asset of another type, which is then handled like a failed
      // load.
      attachment.sprite =
          std::dynamic_pointer_cast<Sprite>(Assets::LoadQuiet(typeid(Sprite), attachment.spritePath, error));
      if (!attachment.sprite)
        Log::Warning(Log::Escape(file) + ": the sprite of attachment '" + Log::Escape(attachment.name) +
                     "' did not load: " + error);
    }
  }
}

// The pointer aims into the vector, so it must not be kept while bones are still being added. The
// reader looks bones up only after the whole list is in.
const BoneData* SkeletonData::FindBone(std::string_view name) const {
  for (const auto& bone : bones_)
    if (bone.name == name) return &bone;
  return nullptr;
}

const SlotData* SkeletonData::FindSlot(std::string_view name) const {
  for (const auto& slot : slots_)
    if (slot.name == name) return &slot;
  return nullptr;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& skin : skins_)
    if (skin->Name() == name) return skin;
  return nullptr;
}

std::shared_ptr<const EventData> SkeletonData::FindEvent(std::string_view name) const {
  for (const auto& event : events_)
    if (event->name == name) return event;
  return nullptr;
}

std::shared_ptr<const AnimationData> SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& animation : animations_)
    if (animation->Name() == name) return animation;
  return nullptr;
}

// Writes local bone values and slot attachments only; the caller must update the world transforms
// afterwards. Values that no timeline drives keep what they had.
void AnimationData::Apply(Skeleton& skeleton, float time) const {
  for (const BoneTimeline& timeline : bones_) {
    Bone* bone = skeleton.BoneAt(timeline.bone);
    if (!bone || timeline.keys.empty()) continue;
    const auto& keys = timeline.keys;
    // Finds the first key later than the time. With keys at 0, 1 and 2 and a time of exactly 1 it
    // finds the key at 2, so the pair below starts at the key at 1.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const BoneKey& k) { return t < k.time; });
    BoneKey pose;
    // Outside the keys there is no extrapolation: the first pose holds before them and the last
    // one after.
    if (next == keys.begin()) {
      pose = keys.front();
    } else if (next == keys.end()) {
      pose = keys.back();
    } else {
      const BoneKey& a = *(next - 1);
      const BoneKey& b = *next;
      const float span = b.time - a.time;
      // The share of the way from a to b. Keys at 1 and 3 with rotations 10 and 50 give 0.25 at
      // time 1.5, so the rotation is 20. The test on the span keeps the division from dividing by
      // zero.
      const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
      pose.position = a.position + (b.position - a.position) * t;
      // Degrees are blended as plain numbers, so going from 350 to 10 turns back through 180.
      pose.rotation = a.rotation + (b.rotation - a.rotation) * t;
      pose.scale = a.scale + (b.scale - a.scale) * t;
    }
    if (timeline.position) bone->SetLocalPosition(pose.position);
    if (timeline.rotation) bone->SetRotation(pose.rotation);
    if (timeline.scale) bone->SetScale(pose.scale);
  }
  for (const AttachmentTimeline& timeline : slots_) {
    const auto& keys = timeline.keys;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AttachmentKey& k) { return t < k.time; });
    if (next == keys.begin()) continue;  // before the first key the slot keeps what it shows
    // Attachments switch in steps: the latest key at or before the time holds until the next one.
    // An empty name hides the slot.
    skeleton.SetAttachment(timeline.slot, (next - 1)->attachmentName);
  }
}

}  // namespace Engine
