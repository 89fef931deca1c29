#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Kel::Taggers {

class ITagger {
 public:
  virtual ~ITagger() = default;
  virtual int Id() const = 0;
  virtual const std::vector<std::string>& Tags() const = 0;
  virtual void AddTag(const std::string& tag) = 0;
  virtual void AddTags(const std::vector<std::string>& tags) = 0;
  virtual void RemoveTag(const std::string& tag) = 0;
  virtual bool HasTag(const std::string& tag) const = 0;
  // True for no tags.
  virtual bool HasTags(const std::vector<std::string>& tags) const = 0;
  // False for no tags.
  virtual bool HasAnyOfTags(const std::vector<std::string>& tags) const = 0;
};

// The home of tag helpers that work on any tagger; none are needed yet.
struct TagExtension {};

class ITaggable {
 public:
  virtual ~ITaggable() = default;
  virtual ITagger& Tagger() = 0;
};

// Tags of a plain record. The list is the stored form (duplicates given at construction are
// kept); the set mirrors it for the questions and is rebuilt after loading.
class Tagger : public ITagger {
 public:
  Tagger() = default;
  explicit Tagger(std::vector<std::string> tags);

  // Nothing assigns an identifier to a plain record.
  int Id() const override { return 0; }
  const std::vector<std::string>& Tags() const override { return tags_; }
  void AddTag(const std::string& tag) override;
  void AddTags(const std::vector<std::string>& tags) override;
  void RemoveTag(const std::string& tag) override;
  bool HasTag(const std::string& tag) const override { return hashTags_.contains(tag); }
  bool HasTags(const std::vector<std::string>& tags) const override;
  bool HasAnyOfTags(const std::vector<std::string>& tags) const override;
  size_t DistinctCount() const { return hashTags_.size(); }

  // The stored list as data reads it: replaces the list and rebuilds the set from it.
  void SetTags(std::vector<std::string> tags);

  void OnBeforeSerialize() {}
  // Adds every stored tag to the set (which is not emptied first).
  void OnAfterDeserialize();

 private:
  friend void from_json(const nlohmann::json& j, Tagger& tagger);
  std::vector<std::string> tags_;
  std::unordered_set<std::string> hashTags_;
};

// Stored form: {"_tags": [...]}.
void to_json(nlohmann::json& j, const Tagger& tagger);
void from_json(const nlohmann::json& j, Tagger& tagger);

// Shared helpers over a tag set.
bool SetHasAll(const std::unordered_set<std::string>& set, const std::vector<std::string>& tags);
bool SetHasAny(const std::unordered_set<std::string>& set, const std::vector<std::string>& tags);

}  // namespace Kel::Taggers
