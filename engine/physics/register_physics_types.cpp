/*
 * Describes the physics enums and components to the type registry, so that they can be found and
 * filled in by name. An enum gets a table of name and value pairs; a component gets its base type
 * and a getter and setter for each property. Since properties go through setters, values from data
 * meet the same checks and side effects as values set by game code. Each base is registered before
 * the shapes that name it, and each enum before the component whose property uses it.
 */
#include "engine/physics/register_physics_types.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/registry/type_builder.hpp"

namespace Engine {

void RegisterPhysicsTypes(TypeRegistry& r) {
  // Data holds the name, not the number: "Kinematic" is looked up here and gives
  // RigidbodyType2D::Kinematic. Changing one of these strings makes existing data that uses it
  // fail to read, while reordering the enum does not.
  r.RegisterEnum<RigidbodyType2D>("Engine.RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                             {"Kinematic", RigidbodyType2D::Kinematic},
                                                             {"Static", RigidbodyType2D::Static}});
  // No property below has this type; it is the mode argument of AddForce, AddForceAtPosition and
  // AddTorque on Rigidbody2D.
  r.RegisterEnum<ForceMode2D>("Engine.ForceMode2D", {{"Force", ForceMode2D::Force}, {"Impulse", ForceMode2D::Impulse}});

  // Holds what the four 2D shapes have in common, so each shape below adds just its own geometry.
  // It has no factory because it is a base, not a shape.
  r.Register<Collider2D>("Engine.Collider2D")
      .Base<Component>()
      .NoFactory()
      .Property("isTrigger", &Collider2D::IsTrigger, &Collider2D::SetIsTrigger)
      .Property("offset", &Collider2D::Offset, &Collider2D::SetOffset)
      .Property("density", &Collider2D::Density, &Collider2D::SetDensity)
      .Property("friction", &Collider2D::Friction, &Collider2D::SetFriction)
      .Property("bounciness", &Collider2D::Bounciness, &Collider2D::SetBounciness);
  r.Register<BoxCollider2D>("Engine.BoxCollider2D")
      .Base<Collider2D>()
      .Property("size", &BoxCollider2D::Size, &BoxCollider2D::SetSize);
  r.Register<CircleCollider2D>("Engine.CircleCollider2D")
      .Base<Collider2D>()
      .Property("radius", &CircleCollider2D::Radius, &CircleCollider2D::SetRadius);
  r.Register<PolygonCollider2D>("Engine.PolygonCollider2D")
      .Base<Collider2D>()
      .Property("points", &PolygonCollider2D::Points, &PolygonCollider2D::SetPoints);
  r.Register<EdgeCollider2D>("Engine.EdgeCollider2D")
      .Base<Collider2D>()
      .Property("points", &EdgeCollider2D::Points, &EdgeCollider2D::SetPoints);

  // These setters work before the Box2D body exists: they store the value, and ApplySettings
  // passes it on later. Velocity is not listed, so it is run-time state and not part of the data.
  // WakeUp and Sleep do nothing while there is no body.
  r.Register<Rigidbody2D>("Engine.Rigidbody2D")
      .Base<Component>()
      .Property("bodyType", &Rigidbody2D::BodyType, &Rigidbody2D::SetBodyType)
      .Property("gravityScale", &Rigidbody2D::GravityScale, &Rigidbody2D::SetGravityScale)
      .Property("mass", &Rigidbody2D::Mass, &Rigidbody2D::SetMass)
      .Property("drag", &Rigidbody2D::Drag, &Rigidbody2D::SetDrag)
      .Property("angularDrag", &Rigidbody2D::AngularDrag, &Rigidbody2D::SetAngularDrag)
      .Property("freezeRotation", &Rigidbody2D::FreezeRotation, &Rigidbody2D::SetFreezeRotation)
      .Property("simulated", &Rigidbody2D::Simulated, &Rigidbody2D::SetSimulated)
      .Function("WakeUp", [](Rigidbody2D& b) { b.WakeUp(); })
      .Function("Sleep", [](Rigidbody2D& b) { b.Sleep(); });

  // Unlike the 2D base, this one has no offset or material values; the box and the sphere each
  // bring their own center.
  r.Register<Collider>("Engine.Collider")
      .Base<Component>()
      .NoFactory()
      .Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
  r.Register<BoxCollider>("Engine.BoxCollider")
      .Base<Collider>()
      .Property("center", &BoxCollider::Center, &BoxCollider::SetCenter)
      .Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
  r.Register<SphereCollider>("Engine.SphereCollider")
      .Base<Collider>()
      .Property("center", &SphereCollider::Center, &SphereCollider::SetCenter)
      .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
  // The plane adds no properties of its own, but still needs an entry to be known by name.
  r.Register<PlaneCollider>("Engine.PlaneCollider").Base<Collider>();

  // The axes are the bits 1, 2 and 4, and FreezePosition is all of them, 7. A pair such as X and Y
  // (3) has no name here; code builds it with operator|.
  r.RegisterEnum<RigidbodyConstraints>("Engine.RigidbodyConstraints",
                                       {{"None", RigidbodyConstraints::None},
                                        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                        {"FreezePosition", RigidbodyConstraints::FreezePosition}});
  // A mass of 0 in data does not stop the read: SetMass logs a warning and keeps the mass the body
  // had, 1 by default.
  r.Register<Rigidbody>("Engine.Rigidbody")
      .Base<Component>()
      .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
      .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic)
      .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
      .Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag)
      .Property("constraints", &Rigidbody::Constraints, &Rigidbody::SetConstraints);
}

}  // namespace Engine
