/*
 * Describes the tween enums and the TweenAnimation component to the type registry, so that they
 * can be reached by name. The ease list is built from the Eases name table, while the other names
 * are written out here.
 */
#include "engine/tween/register_tween_types.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/registry/type_builder.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween_animation.hpp"

namespace Engine {

void RegisterTweenTypes(TypeRegistry& registry) {
  std::vector<std::pair<std::string, Ease>> values;
  // Walks the enum by number up to and including Custom, so it relies on the enumerators being
  // contiguous from 0. Taking the text from Eases::Name keeps the registered spelling equal to
  // what TryParse accepts.
  for (int i = 0; i <= static_cast<int>(Ease::Custom); ++i) {
    const auto ease = static_cast<Ease>(i);
    values.emplace_back(std::string(Eases::Name(ease)), ease);
  }
  registry.RegisterEnum<Ease>("Engine.Ease", std::move(values));
  registry.RegisterEnum<LoopType>(
      "Engine.LoopType",
      {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
  registry.RegisterEnum<TweenAnimationKind>("Engine.TweenAnimationKind",
                                            {{"Move", TweenAnimationKind::Move},
                                             {"LocalMove", TweenAnimationKind::LocalMove},
                                             {"LocalRotate", TweenAnimationKind::LocalRotate},
                                             {"Scale", TweenAnimationKind::Scale},
                                             {"Fade", TweenAnimationKind::Fade}});
  // The strings are independent of the C++ identifiers: renaming a member leaves its registered
  // name unchanged until the string is edited too.
  registry.Register<TweenAnimation>("Engine.TweenAnimation")
      .Base<Component>()
      .Field("animationType", &TweenAnimation::animationType)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("isRelative", &TweenAnimation::isRelative)
      .Field("duration", &TweenAnimation::duration)
      .Field("easeType", &TweenAnimation::easeType)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Method("Play", &TweenAnimation::Play)
      .Method("Pause", &TweenAnimation::Pause)
      .Method("Rewind", &TweenAnimation::Rewind);
}

}  // namespace Engine
