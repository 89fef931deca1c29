#pragma once
#include <string>
#include <vector>

#include "engine/assets/data_asset.hpp"

namespace Kel::Taggers {

// A named group of tags as a project lists them.
class TagCategory {
 public:
  TagCategory() = default;
  TagCategory(std::string categoryName, std::vector<std::string> tags)
      : categoryName_(std::move(categoryName)), tags_(std::move(tags)) {}

  const std::string& CategoryName() const { return categoryName_; }
  void SetCategoryName(std::string name) { categoryName_ = std::move(name); }
  const std::vector<std::string>& Tags() const { return tags_; }
  void SetTags(std::vector<std::string> tags) { tags_ = std::move(tags); }
  // "Category/Tag" for each tag, in order.
  std::vector<std::string> GetTags() const;
  // Exact match against the bare tags (without the category prefix).
  bool HasTag(const std::string& tag) const;

 private:
  std::string categoryName_;
  std::vector<std::string> tags_;
};

// The data asset listing a project's tag categories.
class TagDatabase : public Engine::DataAsset {
 public:
  std::vector<TagCategory> tagCategories;
};

}  // namespace Kel::Taggers
