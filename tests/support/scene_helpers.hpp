#pragma once
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"

namespace TestSupport {

// The camera most touch and selection scenes look through: tagged main, 10 units in front of the
// world origin, orthographic. With the default device (1080 x 1920) and size 5 a world unit is
// 192 pixels and the origin sits at the screen centre (540, 960).
inline Engine::Ref<Engine::Camera> CreateMainCamera(float orthographicSize = 5.0f) {
  auto camObj = Engine::SceneObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->GetTransform().SetPosition({0, 0, -10});
  auto cam = camObj->AddComponent<Engine::Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(orthographicSize);
  return cam;
}

}  // namespace TestSupport
