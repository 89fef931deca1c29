#pragma once

namespace Engine {

class RenderTexture;

// A camera's image step. A component on a camera's object that also implements this is run by the
// software renderer after the camera's view is drawn: enabled ones in component order, each
// destination the next one's source, the last destination being the frame. An effect that throws
// is logged and skipped (the next one, or the frame, takes its source).
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;

 protected:
  ImageEffect() = default;
  ImageEffect(const ImageEffect&) = default;
  ImageEffect& operator=(const ImageEffect&) = default;
};

}  // namespace Engine
