/*
 * Registers the physics effect types by name, each with its base and the fields that can be set
 * from data.
 */
#include "games/mechanics/physics_effects/register_physics_effect_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/physics_effects/physics_effects.hpp"

namespace Games::Mechanics {

void RegisterPhysicsEffectTypes(Engine::TypeRegistry& r) {
  // The body, the object and the jump are not registered, since Awake works them out from the
  // scene object.
  r.Register<TransformEffect>("Games.Mechanics.TransformEffect")
      .Base<Engine::Component>()
      .Field("jumForce", &TransformEffect::jumForce)
      .Field("jumpTime", &TransformEffect::jumpTime)
      .Field("isJumpEffect", &TransformEffect::isJumpEffect);
  r.Register<AddRigidbody>("Games.Mechanics.AddRigidbody")
      .Base<VisualFlow::Actions::VisualAction>()
      .Field("target", &AddRigidbody::target)
      .Field("is2DGameObject", &AddRigidbody::is2DGameObject);
  // A registered `orderIndex` lasts only until OnEnable, which overwrites it with the default.
  r.Register<UpdateOrderLayer>("Games.Mechanics.UpdateOrderLayer")
      .Base<Engine::Component>()
      .Field("defaultOrderIndex", &UpdateOrderLayer::defaultOrderIndex)
      .Field("orderIndex", &UpdateOrderLayer::orderIndex);
}

}  // namespace Games::Mechanics
