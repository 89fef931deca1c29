/*
 * Keeps a record's tags twice: an ordered list that is stored, and a hash set that answers
 * lookups. Edits go to the set first, and its answer decides whether the list changes too. Loading
 * fills the list and then feeds it to the set.
 */
#include "kel/taggers/tagger.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace Kel::Taggers {

bool SetHasAll(const std::unordered_set<std::string>& set, const std::vector<std::string>& tags) {
  return std::all_of(tags.begin(), tags.end(), [&](const std::string& t) { return set.contains(t); });
}

bool SetHasAny(const std::unordered_set<std::string>& set, const std::vector<std::string>& tags) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return set.contains(t); });
}

// The set reads tags_ after the move into it, which relies on tags_ being declared before
// hashTags_.
Tagger::Tagger(std::vector<std::string> tags) : tags_(std::move(tags)), hashTags_(tags_.begin(), tags_.end()) {}

void Tagger::AddTag(const std::string& tag) {
  // A failed insert means the tag is already present, so the list gains no duplicate.
  if (!hashTags_.insert(tag).second) return;
  tags_.push_back(tag);
}

void Tagger::AddTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) AddTag(tag);
}

void Tagger::RemoveTag(const std::string& tag) {
  if (hashTags_.erase(tag) == 0) return;
  auto it = std::find(tags_.begin(), tags_.end(), tag);
  if (it != tags_.end()) tags_.erase(it);
}

bool Tagger::HasTags(const std::vector<std::string>& tags) const { return SetHasAll(hashTags_, tags); }
bool Tagger::HasAnyOfTags(const std::vector<std::string>& tags) const { return SetHasAny(hashTags_, tags); }

void Tagger::SetTags(std::vector<std::string> tags) {
  tags_ = std::move(tags);
  // OnAfterDeserialize only adds, so old tags would survive without this clear.
  hashTags_.clear();
  OnAfterDeserialize();
}

void Tagger::OnAfterDeserialize() { hashTags_.insert(tags_.begin(), tags_.end()); }

void to_json(nlohmann::json& j, const Tagger& tagger) { j = nlohmann::json{{"_tags", tagger.Tags()}}; }

// A value that is not an object, or has no "_tags" array, gives an empty list instead of an error.
void from_json(const nlohmann::json& j, Tagger& tagger) {
  tagger.tags_.clear();
  auto it = j.is_object() ? j.find("_tags") : j.end();
  if (it != j.end() && it->is_array()) {
    for (const auto& tag : *it) {
      if (tag.is_string()) {
        tagger.tags_.push_back(tag.get<std::string>());
      } else {
        Engine::Log::Warning("[Tagger] Load : skipped a tag that is not a text");
      }
    }
  }
  tagger.OnAfterDeserialize();
}

}  // namespace Kel::Taggers
