/*
 * Ties scene objects' tags to a scene-wide lookup by identifier. A tagger fills its set on Awake,
 * enters itself in the manager when enabled and withdraws when disabled; queries by identifier
 * then go through the manager to the tagger's set. Tag categories, at the end, work on their own
 * lists.
 */
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/taggers/multi_tag_manager.hpp"
#include "kel/taggers/scene_object_tagger.hpp"
#include "kel/taggers/tag_database.hpp"

namespace Kel::Taggers {

int SceneObjectTagger::Id() const { return static_cast<int>(GetSceneObject().GetInstanceID()); }

// Clearing first makes this repeatable: tags dropped from the list also leave the set.
void SceneObjectTagger::RebuildSet() {
  hashTags_.clear();
  hashTags_.insert(tags_.begin(), tags_.end());
}

// The set answers every question, so it is filled from the template's list at creation.
void SceneObjectTagger::Awake() { RebuildSet(); }

void SceneObjectTagger::SetTags(std::vector<std::string> tags) {
  tags_ = std::move(tags);
  RebuildSet();
}

void SceneObjectTagger::AddTag(const std::string& tag) {
  // The set decides, so a tag that is already known is not listed twice.
  if (!hashTags_.insert(tag).second) return;
  tags_.push_back(tag);
}

void SceneObjectTagger::AddTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) AddTag(tag);
}

void SceneObjectTagger::RemoveTag(const std::string& tag) {
  if (hashTags_.erase(tag) == 0) return;
  auto it = std::find(tags_.begin(), tags_.end(), tag);
  if (it != tags_.end()) tags_.erase(it);
}

void SceneObjectTagger::OnEnable() {
  if (auto manager = MultiTagManager::Instance()) manager->AddMultiTag(Engine::Ref<ITagger>(Engine::RefTo(this)));
}

void SceneObjectTagger::OnDisable() {
  if (auto manager = MultiTagManager::DoesInstanceExist())
    manager->RemoveMultiTag(Engine::Ref<ITagger>(Engine::RefTo(this)));
}

bool MultiTagManager::AddMultiTag(const Engine::Ref<ITagger>& tagger) {
  ITagger* raw = tagger.TryGet();
  if (!raw) return false;
  auto it = multiTagLookup_.find(raw->Id());
  // Only a live tagger blocks the identifier; an entry whose tagger was destroyed falls through
  // and is overwritten below.
  if (it != multiTagLookup_.end() && it->second) {
    // Adding the same tagger again succeeds and changes nothing.
    if (it->second.TryGet() == raw) return true;
    Engine::Log::Error("[MultiTagManager] AddMultiTag : a tagger with id " + std::to_string(raw->Id()) +
                       " is already registered");
    return false;
  }
  multiTagLookup_[raw->Id()] = tagger;  // replaces an entry whose tagger was destroyed
  return true;
}

void MultiTagManager::RemoveMultiTag(const Engine::Ref<ITagger>& tagger) {
  ITagger* raw = tagger.TryGet();
  if (!raw) return;
  auto it = multiTagLookup_.find(raw->Id());
  // The pointer comparison protects the first holder: when a refused tagger with the same
  // identifier is disabled, the holder's entry stays.
  if (it != multiTagLookup_.end() && it->second.RawUnchecked() == raw) multiTagLookup_.erase(it);
}

// A destroyed entry yields null, which never equals the address of the tagger asked about.
bool MultiTagManager::IsRegistered(const ITagger& tagger) const {
  auto it = multiTagLookup_.find(tagger.Id());
  return it != multiTagLookup_.end() && it->second.TryGet() == &tagger;
}

bool MultiTagManager::HasTag(int id, const std::string& tag) const {
  auto it = multiTagLookup_.find(id);
  if (it == multiTagLookup_.end()) return false;
  ITagger* tagger = it->second.TryGet();
  return tagger && tagger->HasTag(tag);
}

// An unknown identifier gives false even for an empty tag list, whereas a registered tagger
// answers true to it.
bool MultiTagManager::HasTags(int id, const std::vector<std::string>& tags) const {
  auto it = multiTagLookup_.find(id);
  if (it == multiTagLookup_.end()) return false;
  ITagger* tagger = it->second.TryGet();
  return tagger && tagger->HasTags(tags);
}

// Category "Color" with tags "red" and "blue" gives "Color/red" and "Color/blue".
std::vector<std::string> TagCategory::GetTags() const {
  std::vector<std::string> out;
  out.reserve(tags_.size());
  for (const std::string& tag : tags_) out.push_back(categoryName_ + "/" + tag);
  return out;
}

bool TagCategory::HasTag(const std::string& tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

}  // namespace Kel::Taggers
