/*
 * Tells the asset system how to read textures, sprites and materials, and tells the type registry
 * the names under which render enums, values and components appear in data. Loaders are tied to a
 * requested type and its file extensions, while registry entries pair a name with a member, an
 * accessor or a function. LoadSprite builds on LoadTexture, because its image branch asks Assets
 * for a Texture2D of the same path. A base registered here comes before the types that name it.
 * The quoted names are part of the data format, so renaming one breaks data that uses it.
 */
#include "engine/render/register_render_types.hpp"

#include <filesystem>
#include <iterator>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material_loader.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "engine/render/sprite_skin.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

namespace {

std::shared_ptr<Asset> LoadTexture(const Assets::LoadRequest& request, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // On failure `error` stays as ReadFile left it; the later failures write their own message with
  // the path.
  if (!Assets::ReadFile(request, bytes, error)) return nullptr;
  if (bytes.empty()) {
    error = request.relativePath + ": empty image file";
    return nullptr;
  }
  // Just an object to decode into; it is dropped if the bytes turn out not to be an image.
  auto texture = Texture2D::Create(1, 1);
  if (!texture->LoadImage(bytes)) {
    error = request.relativePath + ": not a readable image";
    return nullptr;
  }
  return texture;
}

std::shared_ptr<Asset> LoadSprite(const Assets::LoadRequest& request, std::string& error) {
  const std::string extension = request.file.extension().string();
  // The extension picks the route: a sheet description or a single image. The comparison is
  // case-sensitive, so anything but exactly ".json" is treated as an image.
  if (extension == ".json") {
    std::string text;
    if (!Assets::ReadFile(request, text, error)) return nullptr;
    // The last argument turns exceptions off, so bad text comes back as a discarded value and has
    // to be tested for before use.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
      error = request.relativePath + ": malformed JSON";
      return nullptr;
    }
    // The result is the whole atlas, not one sprite, although this loader is registered for
    // Sprite.
    return SpriteAtlas::Parse(json, request.relativePath, error);
  }
  // Asking for Texture2D by type sends the same path to the texture loader instead of back here.
  // The cast gives null both for a failed load and for an asset of another type.
  auto texture =
      std::dynamic_pointer_cast<Texture2D>(Assets::LoadQuiet(typeid(Texture2D), request.relativePath, error));
  if (!texture) return nullptr;
  // At 100 pixels per unit, an image 200 pixels wide becomes a sprite 2 units wide.
  auto sprite = Sprite::Create(texture, 100.0f);
  if (!sprite) error = request.relativePath + ": cannot make a sprite of the image";
  return sprite;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
  // One function serves both the concrete and the base texture type, so a request for either can
  // read a PNG.
  Assets::RegisterLoader<Texture2D>({".png"}, LoadTexture);
  Assets::RegisterLoader<Texture>({".png"}, LoadTexture);
  Assets::RegisterLoader<Sprite>({".png", ".json"}, LoadSprite);
  // Asset types are named so loads can check what they got; none is made from data by name.
  r.Register<Texture>("Engine.Texture").NoFactory();
  // Naming the base records that a Texture2D is also a Texture; RenderTexture does the same
  // further down.
  r.Register<Texture2D>("Engine.Texture2D").Base<Texture>().NoFactory();
  r.Register<Sprite>("Engine.Sprite").NoFactory();
  r.Register<SpriteAtlas>("Engine.SpriteAtlas").NoFactory();

  // Each enumerator is paired with its data name by hand, so a new one has no name in data until
  // it is added here. Renaming the C++ enumerator leaves the data name as it was.
  r.RegisterEnum<CameraClearFlags>("Engine.CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                               {"SolidColor", CameraClearFlags::SolidColor},
                                                               {"Depth", CameraClearFlags::Depth},
                                                               {"Nothing", CameraClearFlags::Nothing}});
  r.RegisterEnum<SpriteDrawMode>(
      "Engine.SpriteDrawMode",
      {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}, {"Tiled", SpriteDrawMode::Tiled}});
  r.RegisterEnum<SpriteMaskInteraction>("Engine.SpriteMaskInteraction",
                                        {{"None", SpriteMaskInteraction::None},
                                         {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
                                         {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask}});
  // Type of the stopAction field in the particle main module registered below.
  r.RegisterEnum<ParticleSystemStopAction>("Engine.ParticleSystemStopAction",
                                           {{"None", ParticleSystemStopAction::None},
                                            {"Disable", ParticleSystemStopAction::Disable},
                                            {"Destroy", ParticleSystemStopAction::Destroy},
                                            {"Callback", ParticleSystemStopAction::Callback}});
  // No field or property here has this type; the particle functions below choose the behaviour
  // themselves.
  r.RegisterEnum<ParticleSystemStopBehavior>(
      "Engine.ParticleSystemStopBehavior", {{"StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear},
                                            {"StopEmitting", ParticleSystemStopBehavior::StopEmitting}});
  r.RegisterEnum<FilterMode>(
      "Engine.FilterMode",
      {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}});
  r.RegisterEnum<TextureWrapMode>("Engine.TextureWrapMode", {{"Repeat", TextureWrapMode::Repeat},
                                                             {"Clamp", TextureWrapMode::Clamp},
                                                             {"Mirror", TextureWrapMode::Mirror},
                                                             {"MirrorOnce", TextureWrapMode::MirrorOnce}});

  // Fields are read and written directly through member pointers, with no setter in between,
  // unlike the camera's properties below.
  r.Register<ViewportRect>("Engine.ViewportRect")
      .Field("x", &ViewportRect::x)
      .Field("y", &ViewportRect::y)
      .Field("width", &ViewportRect::width)
      .Field("height", &ViewportRect::height);
  // Values pass through the camera's own accessors, so whatever a setter does also happens when
  // data sets the value. The background is held as a Vector4 but shown to data as a Color, so its
  // two lambdas convert in each direction.
  r.Register<Camera>("Engine.Camera")
      .Base<Component>()
      .Property("orthographic", &Camera::Orthographic, &Camera::SetOrthographic)
      .Property("orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize)
      .Property("fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView)
      .Property("nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane)
      .Property("farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane)
      .Property("rect", &Camera::Rect, &Camera::SetRect)
      .Property("depth", &Camera::Depth, &Camera::SetDepth)
      .Property("clearFlags", &Camera::ClearFlags, &Camera::SetClearFlags)
      .Property<Color>(
          "backgroundColor", [](const Camera& c) { return Color::FromVector4(c.BackgroundColor()); },
          [](Camera& c, Color color) { c.SetBackgroundColor(color.ToVector4()); })
      .Property("cullingMask", &Camera::CullingMask, &Camera::SetCullingMask);

  // Layer by name in data: ids depend on the order layers were added.
  r.Register<Renderer>("Engine.Renderer")
      .Base<Component>()
      .NoFactory()
      .Property("sortingLayerName", &Renderer::SortingLayerName, &Renderer::SetSortingLayerName)
      .Property("sortingOrder", &Renderer::SortingOrder, &Renderer::SetSortingOrder);
  // Sorting layer and order are not repeated here or in the other renderers, since they come with
  // the Renderer base.
  r.Register<SpriteRenderer>("Engine.SpriteRenderer")
      .Base<Renderer>()
      .Property("sprite", &SpriteRenderer::GetSprite, &SpriteRenderer::SetSprite)
      .Property("color", &SpriteRenderer::GetColor, &SpriteRenderer::SetColor)
      .Property("flipX", &SpriteRenderer::FlipX, &SpriteRenderer::SetFlipX)
      .Property("flipY", &SpriteRenderer::FlipY, &SpriteRenderer::SetFlipY)
      .Property("drawMode", &SpriteRenderer::DrawMode, &SpriteRenderer::SetDrawMode)
      .Property("size", &SpriteRenderer::Size, &SpriteRenderer::SetSize)
      .Property("maskInteraction", &SpriteRenderer::MaskInteraction, &SpriteRenderer::SetMaskInteraction);
  // The points are one property handed over as a whole list through SetPositions, so data gives no
  // separate count.
  r.Register<LineRenderer>("Engine.LineRenderer")
      .Base<Renderer>()
      .Property("positions", &LineRenderer::GetPositions, &LineRenderer::SetPositions)
      .Property("startWidth", &LineRenderer::StartWidth, &LineRenderer::SetStartWidth)
      .Property("endWidth", &LineRenderer::EndWidth, &LineRenderer::SetEndWidth)
      .Property("widthMultiplier", &LineRenderer::WidthMultiplier, &LineRenderer::SetWidthMultiplier)
      .Property("startColor", &LineRenderer::StartColor, &LineRenderer::SetStartColor)
      .Property("endColor", &LineRenderer::EndColor, &LineRenderer::SetEndColor)
      .Property("useWorldSpace", &LineRenderer::UseWorldSpace, &LineRenderer::SetUseWorldSpace)
      .Property("loop", &LineRenderer::Loop, &LineRenderer::SetLoop)
      .Property("numCornerVertices", &LineRenderer::NumCornerVertices, &LineRenderer::SetNumCornerVertices)
      .Property("numCapVertices", &LineRenderer::NumCapVertices, &LineRenderer::SetNumCapVertices);
  // Meshes are made in code (no mesh files yet), so the filter has no data fields.
  r.Register<MeshFilter>("Engine.MeshFilter").Base<Component>();
  // Adds no properties of its own: what it draws comes from the MeshFilter on the same object.
  r.Register<MeshRenderer>("Engine.MeshRenderer").Base<Renderer>();

  using Main = ParticleSystem::MainModule;
  // Registered as a type in its own right so that the particle system's "main" property can carry
  // it as one nested value.
  r.Register<Main>("Engine.ParticleSystem.MainModule")
      .Field("duration", &Main::duration)
      .Field("loop", &Main::loop)
      .Field("startDelay", &Main::startDelay)
      .Field("startLifetime", &Main::startLifetime)
      .Field("simulationSpeed", &Main::simulationSpeed)
      .Field("playOnAwake", &Main::playOnAwake)
      .Field("useUnscaledTime", &Main::useUnscaledTime)
      .Field("maxParticles", &Main::maxParticles)
      .Field("stopAction", &Main::stopAction);
  // Reading "main" gives a copy and writing it replaces the whole module, so changing one setting
  // means reading, editing and writing back. The functions are lambdas because a member pointer
  // would lose the default arguments; called by name, they act on child systems too. "Stop" lets
  // live particles run out, while "StopAndClear" removes them at once.
  r.Register<ParticleSystem>("Engine.ParticleSystem")
      .Base<Renderer>()
      .Property<Main>(
          "main", [](const ParticleSystem& p) { return p.Main(); }, [](ParticleSystem& p, Main m) { p.Main() = m; })
      .Function("Play", [](ParticleSystem& p) { p.Play(); })
      .Function("Stop", [](ParticleSystem& p) { p.Stop(); })
      .Function("StopAndClear",
                [](ParticleSystem& p) { p.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear); })
      .Function("Pause", [](ParticleSystem& p) { p.Pause(); })
      .Function("Clear", [](ParticleSystem& p) { p.Clear(); });

  // The loader for materials lives in its own source; here it is just tied to the type and
  // extension.
  Assets::RegisterLoader<Material>({".mat"}, LoadMaterial);
  r.Register<Material>("Engine.Material").NoFactory();
  r.Register<Shader>("Engine.Shader").NoFactory();
  // Has no loader here, unlike Texture2D, and no factory either.
  r.Register<RenderTexture>("Engine.RenderTexture").Base<Texture>().NoFactory();
  // Keeps its factory, as it is a component and not an asset. Its settings are public fields, so
  // data writes them without any setter running.
  r.Register<SpriteSkin>("Engine.SpriteSkin")
      .Base<Component>()
      .Field("rootBone", &SpriteSkin::rootBone)
      .Field("boneTransforms", &SpriteSkin::boneTransforms)
      .Field("autoRebind", &SpriteSkin::autoRebind)
      .Field("alwaysUpdate", &SpriteSkin::alwaysUpdate);
}

}  // namespace Engine
