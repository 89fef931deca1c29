/*
 * Blends each camera image with the stored result of the frame before, pixel by pixel on the CPU,
 * and stores the outcome for the next frame. The material receives the same inputs, but here its
 * presence only decides whether to blend: without it the image is copied as it is. OnRenderImage
 * takes this instance's hold on the shared material and OnDisable drops it.
 */
#include "kel/effects/clear_flags_image_effect.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/render/shader.hpp"

namespace Kel::Effects {

namespace {

constexpr const char* kShaderName = "Hidden/ClearFlagsImageEffect";

// Weak, so the material's life is its holders': one disabled instance cannot take it from another.
std::weak_ptr<Engine::Material>& SharedMaterial() {
  static std::weak_ptr<Engine::Material> shared;
  return shared;
}

std::shared_ptr<Engine::RenderTexture> ScreenSizedFrame() {
  return Engine::RenderTexture::Create(Engine::Application::ScreenWidth(), Engine::Application::ScreenHeight(), 16);
}

// Samples at pixel centres, which keeps them off the borders between texels: pixel 0 of 4 gives
// 0.125 and pixel 3 gives 0.875.
float Unit(int i, int size) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(size); }

// The shader's blend: the new image over the previous frame, whose weight is maxTransparency.
Engine::Color Blend(const Engine::Color& image, const Engine::Color& previous, float maxTransparency) {
  // With image alpha 0.25, previous alpha 1 and weight 0.5, under is 0.375 and alpha 0.625, so the
  // new image gives 0.4 of the colour and the old one 0.6.
  const float under = previous.a * maxTransparency * (1.0f - image.a);
  const float alpha = image.a + under;
  // Both layers are fully transparent here, and mix would divide by zero.
  if (alpha <= 0.0f) return Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
  auto mix = [&](float a, float b) { return (a * image.a + b * under) / alpha; };
  return Engine::Color(mix(image.r, previous.r), mix(image.g, previous.g), mix(image.b, previous.b), alpha);
}

}  // namespace

std::shared_ptr<Engine::Material> ClearFlagsImageEffect::material() {
  if (auto existing = SharedMaterial().lock()) return existing;
  auto made = Engine::Material::Create(Engine::Shader::Find(kShaderName));
  if (!made) return nullptr;
  made->SetName(kShaderName);
  // Only a weak reference is stored, so the caller must keep the returned pointer or the material
  // dies with it.
  SharedMaterial() = made;
  return made;
}

void ClearFlagsImageEffect::Start() { previousFrame_ = ScreenSizedFrame(); }

void ClearFlagsImageEffect::ResetTexture() {
  if (previousFrame_) previousFrame_->Release();
  previousFrame_ = ScreenSizedFrame();
}

void ClearFlagsImageEffect::OnRenderImage(Engine::RenderTexture& source, Engine::RenderTexture& destination) {
  heldMaterial_ = material();
  if (!previousFrame_) previousFrame_ = ScreenSizedFrame();
  // Each result feeds the next blend, so the weight compounds: at 0.5, an opaque pixel under
  // transparent new images drops to alpha 0.5, then about 0.25. At 1 it does not fade.
  const float weight = std::clamp(_maxTransparency, 0.0f, 1.0f);
  if (heldMaterial_) {
    heldMaterial_->SetTexture("_PrevFrame", previousFrame_);
    heldMaterial_->SetFloat("_MaxTransparency", weight);
  }
  const Engine::Texture2D& image = source.ColorBuffer();
  const Engine::Texture2D& previous = previousFrame_->ColorBuffer();
  Engine::Texture2D& out = destination.ColorBuffer();
  const int w = out.Width();
  const int h = out.Height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float u = Unit(x, w);
      const float v = Unit(y, h);
      const Engine::Color now = image.SampleNearest(u, v).ToColor();
      out.SetPixel(x, y, heldMaterial_ ? Blend(now, previous.SampleNearest(u, v).ToColor(), weight) : now);
    }
  }
  // The next frame sees this frame's result.
  Engine::Texture2D& stored = previousFrame_->ColorBuffer();
  // The copy waits until the loop is done because previous and stored are the same buffer; with
  // differing sizes, an earlier write would let later pixels sample this frame's values.
  if (stored.Width() == w && stored.Height() == h) {
    stored.SetPixels32(out.GetPixels32());
  } else {
    for (int y = 0; y < stored.Height(); ++y)
      for (int x = 0; x < stored.Width(); ++x)
        stored.SetPixel32(x, y, out.SampleNearest(Unit(x, stored.Width()), Unit(y, stored.Height())));
  }
}

void ClearFlagsImageEffect::OnDisable() {
  heldMaterial_.reset();
  // The texture object stays; it gets new memory when next drawn into.
  if (previousFrame_) previousFrame_->Release();
}

}  // namespace Kel::Effects
