#include "kel/taggers/register_tagger_types.hpp"

#include "engine/registry/type_registry.hpp"
#include "kel/taggers/multi_tag_manager.hpp"
#include "kel/taggers/scene_object_tagger.hpp"

namespace Kel::Taggers {

void RegisterTaggerTypes() {
  auto& registry = Engine::TypeRegistry::Instance();
  registry.Register<MultiTagManager>("Kel.Taggers.MultiTagManager");
  registry.Register<SceneObjectTagger>("Kel.Taggers.SceneObjectTagger").Field("_tags", &SceneObjectTagger::tags_);
}

}  // namespace Kel::Taggers
