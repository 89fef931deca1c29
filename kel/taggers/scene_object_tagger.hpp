#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/component.hpp"
#include "kel/taggers/tagger.hpp"

namespace Engine {
class TypeRegistry;
}

namespace Kel::Taggers {

void RegisterTaggerTypes(Engine::TypeRegistry& registry);

// Tags of a scene object, known to the scene's MultiTagManager while switched on. Its identifier
// is its object's, so two taggers on one object cannot both be registered.
class SceneObjectTagger : public Engine::Component, public ITagger {
 public:
  int Id() const override;
  const std::vector<std::string>& Tags() const override { return tags_; }
  // Authoring: replaces the tags (the template's list) and the set built from them.
  void SetTags(std::vector<std::string> tags);
  void AddTag(const std::string& tag) override;
  void AddTags(const std::vector<std::string>& tags) override;
  void RemoveTag(const std::string& tag) override;
  bool HasTag(const std::string& tag) const override { return hashTags_.contains(tag); }
  bool HasTags(const std::vector<std::string>& tags) const override { return SetHasAll(hashTags_, tags); }
  bool HasAnyOfTags(const std::vector<std::string>& tags) const override { return SetHasAny(hashTags_, tags); }
  bool WantsFrameSteps() const override { return false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterTaggerTypes(Engine::TypeRegistry& registry);
  void RebuildSet();
  std::vector<std::string> tags_;
  std::unordered_set<std::string> hashTags_;
};

}  // namespace Kel::Taggers
