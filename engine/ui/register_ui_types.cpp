/*
 * Gives the type registry the names under which the UI enums, records, components and controls are
 * known, along with the members and calls each one offers. Enums and the Rect and ColorBlock
 * records are registered first, then the components, with Graphic and Selectable ahead of the
 * types derived from them. Field exposes a member by pointer, Property pairs a getter with a
 * setter so that an assignment runs code, and Method or Function exposes a call. The order of
 * entries within a type matters where one setter depends on a value stored by another.
 */
#include "engine/ui/register_ui_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/selectable.hpp"

namespace Engine {

namespace {

// E has to be given explicitly at each call: a nested braced list cannot be used to deduce it.
// Once it is fixed, the rows convert to string and enumerator pairs without spelling out the
// vector type.
template <class E>
void Enum(TypeRegistry& r, std::string name, std::vector<std::pair<std::string, E>> values) {
  // Both arguments were taken by value, so they can be moved on rather than copied again.
  r.RegisterEnum<E>(std::move(name), std::move(values));
}

// The strings are written by hand and do not follow the C++ enumerators. Renaming an enumerator
// leaves its registered name unchanged, while adding one needs a new row here before it has a
// name.
void RegisterUIEnums(TypeRegistry& r) {
  Enum<RenderMode>(r, "Engine.RenderMode",
                   {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                    {"WorldSpace", RenderMode::WorldSpace}});
  Enum<CanvasScaleMode>(r, "Engine.CanvasScaleMode",
                        {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                         {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize},
                         {"ConstantPhysicalSize", CanvasScaleMode::ConstantPhysicalSize}});
  Enum<ScreenMatchMode>(r, "Engine.ScreenMatchMode",
                        {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                         {"Expand", ScreenMatchMode::Expand},
                         {"Shrink", ScreenMatchMode::Shrink}});
  Enum<ImageType>(r, "Engine.ImageType",
                  {{"Simple", ImageType::Simple},
                   {"Sliced", ImageType::Sliced},
                   {"Tiled", ImageType::Tiled},
                   {"Filled", ImageType::Filled}});
  // The meaning of Image::fillOrigin depends on the method chosen here, which is why it stays a
  // plain int without an enum of its own: 0 is left for Horizontal but bottom for Vertical.
  Enum<FillMethod>(r, "Engine.FillMethod",
                   {{"Horizontal", FillMethod::Horizontal},
                    {"Vertical", FillMethod::Vertical},
                    {"Radial90", FillMethod::Radial90},
                    {"Radial180", FillMethod::Radial180},
                    {"Radial360", FillMethod::Radial360}});
  Enum<TextAnchor>(r, "Engine.TextAnchor",
                   {{"UpperLeft", TextAnchor::UpperLeft},
                    {"UpperCenter", TextAnchor::UpperCenter},
                    {"UpperRight", TextAnchor::UpperRight},
                    {"MiddleLeft", TextAnchor::MiddleLeft},
                    {"MiddleCenter", TextAnchor::MiddleCenter},
                    {"MiddleRight", TextAnchor::MiddleRight},
                    {"LowerLeft", TextAnchor::LowerLeft},
                    {"LowerCenter", TextAnchor::LowerCenter},
                    {"LowerRight", TextAnchor::LowerRight}});
  // BoldAndItalic is a value of its own, not Bold and Italic combined as flags, so it needs its
  // own row.
  Enum<FontStyle>(r, "Engine.FontStyle",
                  {{"Normal", FontStyle::Normal},
                   {"Bold", FontStyle::Bold},
                   {"Italic", FontStyle::Italic},
                   {"BoldAndItalic", FontStyle::BoldAndItalic}});
  // "Overflow" is also a name in the vertical enum below. The two stay apart because each list is
  // registered under its own type name.
  Enum<HorizontalWrapMode>(r, "Engine.HorizontalWrapMode",
                           {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  Enum<VerticalWrapMode>(r, "Engine.VerticalWrapMode",
                         {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  Enum<SelectableTransition>(r, "Engine.SelectableTransition",
                             {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}});
  Enum<SliderDirection>(r, "Engine.SliderDirection",
                        {{"LeftToRight", SliderDirection::LeftToRight},
                         {"RightToLeft", SliderDirection::RightToLeft},
                         {"BottomToTop", SliderDirection::BottomToTop},
                         {"TopToBottom", SliderDirection::TopToBottom}});
  // ScrollRect::LateUpdate branches on these: Unrestricted skips the correction towards the
  // bounds, Elastic covers part of the distance each frame, and Clamped covers all of it at once.
  Enum<ScrollMovementType>(r, "Engine.ScrollMovementType",
                           {{"Unrestricted", ScrollMovementType::Unrestricted},
                            {"Elastic", ScrollMovementType::Elastic},
                            {"Clamped", ScrollMovementType::Clamped}});
}

}  // namespace

// Keep a base ahead of its derived types when adding one, as with Graphic before Image and
// Selectable before Button. Members registered on a base are not repeated on the derived types.
void RegisterUITypes(TypeRegistry& r) {
  RegisterUIEnums(r);
  // A plain record with no base. RawImage::uvRect below is a member of this type.
  r.Register<Rect>("Engine.Rect")
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height);
  r.Register<ColorBlock>("Engine.ColorBlock")
      .Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier);

  // Every entry goes through a getter and setter, so assigning one by name runs the canvas's own
  // code instead of writing its storage directly.
  r.Register<Canvas>("Engine.Canvas")
      .Base<Component>()
      .Property("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode)
      .Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder)
      .Property("overrideSorting", &Canvas::OverrideSorting, &Canvas::SetOverrideSorting)
      .Property("sortingLayerName", &Canvas::SortingLayerName, &Canvas::SetSortingLayerName)
      .Property("planeDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance)
      .Property("worldCamera", &Canvas::WorldCamera, &Canvas::SetWorldCamera);
  // These are bare fields, unlike those of Canvas: writing one by name stores the value and runs
  // no code of the scaler, so any limits have to be applied where the value is read.
  r.Register<CanvasScaler>("Engine.CanvasScaler")
      .Base<Component>()
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
      .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
      .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
  r.Register<CanvasGroup>("Engine.CanvasGroup")
      .Base<Component>()
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // Adds no members of its own; the entry exists so that the type has a name and a base in the
  // registry.
  r.Register<GraphicRaycaster>("Engine.GraphicRaycaster").Base<Component>();

  // Graphics and renderers take their materials from code.
  r.Register<Graphic>("Engine.Graphic")
      .Base<Component>()
      .NoFactory()
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Function("SetNativeSize", [](Graphic& g) { g.SetNativeSize(); });
  // The fill amount is private and so is reached through its accessors, whose setter is declared
  // to clamp to [0, 1]. It is offered both as a property and as a method. SetNativeSize needs no
  // entry here: the one on Graphic makes a virtual call, so an Image runs its own override.
  r.Register<Image>("Engine.Image")
      .Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillCenter", &Image::fillCenter)
      .Field("preserveAspect", &Image::preserveAspect)
      .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
      .Method("SetFillAmount", &Image::SetFillAmount);
  // Left unset, uvRect stays at 0, 0, 1, 1, which is the whole texture.
  r.Register<RawImage>("Engine.RawImage")
      .Base<Graphic>()
      .Field("texture", &RawImage::texture)
      .Field("uvRect", &RawImage::uvRect);
  // The text field and SetText end in the same plain store, so neither has side effects the other
  // lacks. Rich-text tags remain in the stored string, and font is a name, not a handle.
  r.Register<Text>("Engine.Text")
      .Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Method("SetText", &Text::SetText);

  // Marked NoFactory like Graphic, as the base of the controls below. Interactable goes through
  // its setter both as a property and as a method, while transition, colors and targetGraphic are
  // written directly.
  r.Register<Selectable>("Engine.Selectable")
      .Base<Component>()
      .NoFactory()
      .Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Method("SetInteractable", &Selectable::SetInteractable)
      // Selection is the event system's: selecting one control deselects the previous one.
      .Function("Select", [](Selectable& s) { EventSystem::SetSelectedGameObject(s.SceneObjectRef()); })
      .Function("Deselect", [](Selectable& s) {
        // Clears the selection only if this control holds it. Without the test, deselecting
        // control A while B is selected would take the selection away from B.
        if (EventSystem::CurrentSelectedGameObject() == s.SceneObjectRef()) EventSystem::SetSelectedGameObject(nullptr);
      });
  r.Register<Button>("Engine.Button")
      .Base<Selectable>()
      .Field("onClick", &Button::onClick)
      .Method("Press", &Button::Press);
  // isOn is set without notifying: loading a template is not a change of state.
  r.Register<Toggle>("Engine.Toggle")
      .Base<Selectable>()
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Field("graphic", &Toggle::graphic)
      .Property("group", &Toggle::Group, &Toggle::SetGroup)
      .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify)
      .Method("SetIsOn", &Toggle::SetIsOn)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
  // Derives from Component rather than Selectable, so it has no interactable state, colours or
  // Select call.
  r.Register<ToggleGroup>("Engine.ToggleGroup")
      .Base<Component>()
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
  // Bounds before the value, so the value is clamped by the bounds from the same data.
  r.Register<Slider>("Engine.Slider")
      .Base<Selectable>()
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Property("minValue", &Slider::MinValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers)
      .Property("value", &Slider::Value, &Slider::SetValueWithoutNotify)
      .Method("SetValue", &Slider::SetValue)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
  // The limit comes before the text so that text from the same data is cut as it is stored: a
  // limit of 3 with "hello" gives "hel" silently. In the reverse order the text would go in whole
  // and SetCharacterLimit would then cut it, raising onValueChanged during the load. The text
  // property uses the silent setter for the same reason, while the SetText method does notify.
  r.Register<InputField>("Engine.InputField")
      .Base<Selectable>()
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("readOnly", &InputField::readOnly)
      .Property("characterLimit", &InputField::CharacterLimit, &InputField::SetCharacterLimit)
      .Property("text", &InputField::GetText, &InputField::SetTextWithoutNotify)
      .Method("SetText", &InputField::SetText)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
  // Elasticity and decelerationRate are stored as given; LateUpdate bounds them when it uses them,
  // so out-of-range data is tolerated here. The velocity and the normalized position are not
  // registered, and StopMovement is the only call offered.
  r.Register<ScrollRect>("Engine.ScrollRect")
      .Base<Component>()
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace Engine
