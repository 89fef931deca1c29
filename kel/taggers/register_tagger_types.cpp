/*
 * Declares the tag types to the type registry, binding each stored field name to a member or to a
 * getter and setter pair.
 */
#include "kel/taggers/register_tagger_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/taggers/multi_tag_manager.hpp"
#include "kel/taggers/scene_object_tagger.hpp"
#include "kel/taggers/tag_database.hpp"
#include "kel/taggers/tagger.hpp"

namespace Kel::Taggers {

void RegisterTaggerTypes(Engine::TypeRegistry& registry) {
  registry.Register<MultiTagManager>("Kel.Taggers.MultiTagManager");
  // Writes the private list directly, through the friend declaration; Awake builds the lookup set
  // from it afterwards.
  registry.Register<SceneObjectTagger>("Kel.Taggers.SceneObjectTagger").Field("_tags", &SceneObjectTagger::tags_);
  // Uses the setter because this type has no Awake, so SetTags must refresh the set.
  registry.Register<Tagger>("Kel.Taggers.Tagger").Property("_tags", &Tagger::Tags, &Tagger::SetTags);
  registry.Register<TagCategory>("Kel.Taggers.TagCategory")
      .Property("_categoryName", &TagCategory::CategoryName, &TagCategory::SetCategoryName)
      .Property("_tags", &TagCategory::Tags, &TagCategory::SetTags);
  registry.Register<TagDatabase>("Kel.Taggers.TagDatabase")
      .Base<Engine::DataAsset>()
      .Field("_tagCategories", &TagDatabase::tagCategories);
}

}  // namespace Kel::Taggers
