/*
 * Describes the camera enums and components to the engine's type registry, giving each type, field
 * and method a text name. The enums are registered ahead of the components whose fields use them.
 */
#include "games/camera/register_camera_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/camera/camera_fit.hpp"

namespace Games::Camera {

void RegisterCameraTypes(Engine::TypeRegistry& r) {
  // The names are separate strings, so renaming an enumerator in C++ leaves its registered name
  // unchanged, and a new enumerator needs its own pair here.
  r.RegisterEnum<Constraint>("Games.Camera.Constraint",
                             {{"Landscape", Constraint::Landscape}, {"Portrait", Constraint::Portrait}});
  r.RegisterEnum<AnchorType>("Games.Camera.AnchorType", {{"BottomLeft", AnchorType::BottomLeft},
                                                         {"BottomCenter", AnchorType::BottomCenter},
                                                         {"BottomRight", AnchorType::BottomRight},
                                                         {"MiddleLeft", AnchorType::MiddleLeft},
                                                         {"MiddleCenter", AnchorType::MiddleCenter},
                                                         {"MiddleRight", AnchorType::MiddleRight},
                                                         {"TopLeft", AnchorType::TopLeft},
                                                         {"TopCenter", AnchorType::TopCenter},
                                                         {"TopRight", AnchorType::TopRight}});
  // startSzie and startPos are left out: Awake overwrites both from the current size and position,
  // so a value supplied earlier would be lost. The width, height and anchor points are left out
  // too, being results of ComputeResolution.
  r.Register<CameraFit>("Games.Camera.CameraFit")
      .Base<Engine::Component>()
      .ColorField("wireColor", &CameraFit::wireColor)
      .Field("UnitsSize", &CameraFit::UnitsSize)
      .Field("constraint", &CameraFit::constraint)
      .Field("camera", &CameraFit::camera)
      .Field("computeOnAwake", &CameraFit::computeOnAwake)
      .Field("offsetUnit", &CameraFit::offsetUnit)
      .Field("updateContinuously", &CameraFit::updateContinuously)
      .Method("ComputeResolution", &CameraFit::ComputeResolution)
      .Method("ResetCamera", &CameraFit::ResetCamera);
  // Only the two settings are exposed; placing_ is running state that UpdateAnchor sets itself.
  r.Register<CameraAnchor>("Games.Camera.CameraAnchor")
      .Base<Engine::Component>()
      .Field("anchorType", &CameraAnchor::anchorType)
      .Field("anchorOffset", &CameraAnchor::anchorOffset);
}

}  // namespace Games::Camera
