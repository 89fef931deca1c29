/*
 * Puts engine components through the template system and checks that their fields, references and
 * events survive. One large JSON template is parsed, instantiated, written back and cloned, and
 * the results are compared as JSON and on the live components. Other tests fire the template's
 * events, feed in malformed fields and sprite sheets to check the reported error, and register the
 * engine types a second time. The fixture writes a small image and a sprite sheet to disk before
 * each test, because the template and the sprite tests load them by address.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "engine/render/renderer.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/engine/templates/content_fixture.hpp"

namespace ContentTests {
namespace {

using namespace Engine;

// One of every engine component a level or screen template uses, with non-default values
// (exact in binary, so they compare equal after the trip).
const char* kAllComponents = R"({
  "name": "Level", "id": "level",
  "components": [
    {"type": "Engine.Camera", "id": "cam", "fields": {"orthographic": true, "orthographicSize": 6.5,
      "fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 250, "rect": {"x": 0.25, "y": 0, "width": 0.5, "height": 1},
      "depth": 2, "clearFlags": "SolidColor", "backgroundColor": "#FF800040", "cullingMask": 5}},
    {"type": "Engine.SpriteRenderer", "fields": {"sortingLayerName": "Overlay", "sortingOrder": 7,
      "sprite": "art/sheet[hero]", "color": [1, 0.5, 0.25, 1], "flipX": true, "flipY": false,
      "drawMode": "Sliced", "size": [2, 3], "maskInteraction": "VisibleInsideMask"}},
    {"type": "Engine.LineRenderer", "fields": {"positions": [[0, 0, 0], [1, 2, 3]], "startWidth": 0.5, "endWidth": 0.25,
      "widthMultiplier": 2, "startColor": "#00FF00", "endColor": [0, 0, 1, 0.5], "useWorldSpace": false, "loop": true,
      "numCornerVertices": 3, "numCapVertices": 2}},
    {"type": "Engine.MeshFilter"},
    {"type": "Engine.MeshRenderer", "fields": {"sortingOrder": -3}},
    {"type": "Engine.ParticleSystem", "id": "fx", "fields": {"main": {"duration": 2, "loop": false, "startDelay": 0.5,
      "startLifetime": 1.5, "simulationSpeed": 2, "playOnAwake": false, "useUnscaledTime": true, "maxParticles": 50,
      "stopAction": "Destroy"}}},
    {"type": "Engine.Rigidbody2D", "fields": {"bodyType": "Kinematic", "gravityScale": 0.5, "mass": 3, "drag": 0.25,
      "angularDrag": 0.5, "freezeRotation": true, "simulated": false}},
    {"type": "Engine.BoxCollider2D", "fields": {"isTrigger": true, "offset": [1, 2], "density": 2, "friction": 0.5,
      "bounciness": 0.25, "size": [3, 4]}},
    {"type": "Engine.CircleCollider2D", "fields": {"radius": 1.5}},
    {"type": "Engine.PolygonCollider2D", "fields": {"points": [[0, 0], [2, 0], [1, 2]]}},
    {"type": "Engine.EdgeCollider2D", "fields": {"points": [[0, 0], [4, 0]]}},
    {"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "center": [1, 1, 1], "size": [2, 2, 2]}},
    {"type": "Engine.SphereCollider", "fields": {"center": [0, 1, 0], "radius": 2}},
    {"type": "Engine.PlaneCollider"},
    {"type": "Engine.TouchSelectable", "fields": {"deselectOnUp": true}},
    {"type": "Engine.DragTranslate", "fields": {"lockX": true, "lockY": false, "requireSelection": false,
      "ignoreStartedOverGui": false, "sensitivity": 2, "camera": "cam"}}
  ],
  "children": [
    {"name": "Pickable", "components": [{"type": "Engine.TouchSelectableByFinger"}]},
    {"name": "Screen", "id": "screen", "rectTransform": {},
     "components": [
       {"type": "Engine.Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 4, "overrideSorting": true,
         "sortingLayerName": "Overlay", "planeDistance": 50, "worldCamera": "cam"}},
       {"type": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "scaleFactor": 2,
         "referenceResolution": [1080, 1920], "screenMatchMode": "Expand", "matchWidthOrHeight": 0.5,
         "referencePixelsPerUnit": 50, "fallbackScreenDPI": 120, "defaultSpriteDPI": 72}},
       {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "interactable": false, "blocksRaycasts": false,
         "ignoreParentGroups": true}},
       {"type": "Engine.GraphicRaycaster"}
     ],
     "children": [
       {"name": "Icon", "id": "icon", "rectTransform": {}, "components": [
         {"type": "Engine.Image", "id": "image", "fields": {"color": "#336699", "raycastTarget": false,
           "sprite": "art/hero", "type": "Filled", "fillMethod": "Vertical", "fillOrigin": 1, "fillClockwise": false,
           "fillCenter": false, "preserveAspect": true, "fillAmount": 0.75}}]},
       {"name": "Photo", "rectTransform": {}, "components": [
         {"type": "Engine.RawImage", "fields": {"texture": "art/hero.png", "uvRect": {"x": 0, "y": 0.5, "width": 1, "height": 0.5}}}]},
       {"name": "Label", "id": "label", "rectTransform": {}, "components": [
         {"type": "Engine.Text", "id": "text", "fields": {"text": "Kel", "font": "Title", "fontSize": 32,
           "fontStyle": "Bold", "alignment": "MiddleCenter", "richText": false, "lineSpacing": 1.5,
           "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow", "resizeTextForBestFit": true}}]},
       {"name": "Play", "rectTransform": {}, "components": [
         {"type": "Engine.Button", "id": "button", "fields": {"interactable": false, "transition": "None",
           "colors": {"normalColor": [1, 0, 0, 1], "colorMultiplier": 2}, "targetGraphic": "image",
           "onClick": [{"target": "fx", "method": "Play"}, {"target": "toggle", "method": "SetIsOn", "arg": false}]}}]},
       {"name": "Options", "id": "options", "rectTransform": {}, "components": [
         {"type": "Engine.ToggleGroup", "id": "group", "fields": {"allowSwitchOff": true}}]},
       {"name": "Sound", "rectTransform": {}, "components": [
         {"type": "Engine.Toggle", "id": "toggle", "fields": {"targetGraphic": "image", "graphic": "image", "group": "group",
           "isOn": false, "onValueChanged": [{"target": "button", "method": "SetInteractable", "arg": true}]}}]},
       {"name": "Volume", "id": "volume", "rectTransform": {}, "components": [
         {"type": "Engine.Slider", "fields": {"targetGraphic": "image", "fillRect": "icon", "handleRect": "label",
           "direction": "BottomToTop", "minValue": 1, "maxValue": 11, "wholeNumbers": true, "value": 4}}]},
       {"name": "Name", "rectTransform": {}, "components": [
         {"type": "Engine.InputField", "fields": {"targetGraphic": "image", "textComponent": "text", "placeholder": "image",
           "readOnly": true, "characterLimit": 8, "text": "Kel",
           "onEndEdit": [{"target": "text", "method": "SetText", "arg": "done"}]}}]},
       {"name": "List", "rectTransform": {}, "components": [
         {"type": "Engine.ScrollRect", "fields": {"content": "volume", "viewport": "options", "horizontal": false,
           "vertical": true, "movementType": "Clamped", "elasticity": 0.25, "inertia": false, "decelerationRate": 0.5}}]}
     ]}
  ]
})";

// Supplies the art that the templates name, a helper that parses template text, and a recursive
// comparison of source JSON with written JSON. The image and sheet are built so that sizes, pivots
// and single texels have known values.
class EngineComponentsTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    auto texture = Texture2D::Create(64, 32);
    texture->Fill(Color32(255, 0, 0, 255));
    // The one blue texel in a red image: a sprite sampled with a wrong offset or a flipped axis
    // reads red instead.
    texture->SetPixel32(40, 20, Color32(0, 0, 255, 255));
    const auto png = texture->EncodeToPNG();
    // An output stream does not create missing folders; without this the write would fail silently
    // and the later loads would find no image.
    std::filesystem::create_directories(Root() / "art");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything loads the file. Binary mode keeps newline translation from damaging the PNG bytes.
    std::ofstream(Root() / "art/hero.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                    static_cast<std::streamsize>(png.size()));
    // The two entries differ on purpose: "hero" sets its own pivot and pixels per unit, while
    // "tile" leaves both out and so exercises the defaults. Rects are x, y, width, height in
    // texels.
    Write("art/sheet.json", R"({"texture": "hero.png", "sprites": {
      "hero": {"rect": [32, 16, 16, 16], "pivot": [0.5, 0], "ppu": 16},
      "tile": {"rect": [0, 0, 32, 32]}}})");
  }
  // Returns null when the template is refused, with the reason in error if the caller passed one.
  // The text itself must be well-formed JSON, since it is parsed before the template code sees it.
  // The fixed name "level.json" is what error messages start with.
  std::shared_ptr<Template> Parse(const std::string& text, std::string* error = nullptr) {
    std::string e;
    auto t = Template::Parse(Json::parse(text), "level.json", e);
    if (error) *error = e;
    return t;
  }
  // Every field the source sets comes back with the same value, per component in order.
  static void ExpectFieldsKept(const Json& source, const OrderedJson& written, const std::string& where) {
    // The key is tested first because indexing a const JSON object with an absent key is not
    // allowed. The conditional yields a temporary, and binding it to a const reference keeps it
    // alive for the whole function.
    const Json& components = source.contains("components") ? source["components"] : Json::array();
    // A failed ASSERT returns from this call only, so the caller goes on to compare the siblings.
    // It also requires the function to return void.
    ASSERT_EQ(components.size(), written["components"].size()) << where;
    for (size_t i = 0; i < components.size(); ++i) {
      const Json& want = components[i];
      const auto& got = written["components"][i];
      EXPECT_EQ(got["type"].get<std::string>(), want["type"].get<std::string>()) << where;
      // A component without fields, such as the mesh filter, is checked for its type and position
      // only.
      if (!want.contains("fields")) continue;
      const TypeInfo* type = TypeRegistry::Instance().Find(want["type"].get<std::string>());
      ASSERT_TRUE(type);
      for (auto it = want["fields"].begin(); it != want["fields"].end(); ++it) {
        // Converting from the ordered JSON type to the plain one lets both sides be compared
        // directly, without regard to key order inside objects. Numbers compare by value, so 45
        // equals 45.0.
        const Json value = Json::parse(got["fields"][it.key()].dump());
        Json expected = it.value();
        const auto* bound = type->FindField(it.key());
        ASSERT_TRUE(bound) << it.key();
        // The registered kind decides how strictly to compare, because the JSON alone can't tell a
        // reference from ordinary text: "cam" and "Kel" are both strings.
        const FieldKind kind = bound->field->kind;
        // Local ids are renamed on writing; the reference must survive, and calls keep their methods.
        if (kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef) {
          EXPECT_TRUE(value.is_string()) << where << " " << want["type"] << "." << it.key();
          continue;
        }
        if (kind == FieldKind::Event) {
          // Targets are ids too and are left out of the comparison. A call without an argument,
          // such as "Play", reads as null on both sides, so an argument that appears or disappears
          // in writing is also caught.
          ASSERT_EQ(value.size(), expected.size()) << where << " " << it.key();
          for (size_t k = 0; k < value.size(); ++k) {
            EXPECT_EQ(value[k]["method"], expected[k]["method"]);
            EXPECT_EQ(value[k].value("arg", Json()), expected[k].value("arg", Json()));
          }
          continue;
        }
        // Colors may be given as hex but are written as four numbers, so the expected value is
        // converted first: "#FF800040" becomes [1, 128/255, 0, 64/255].
        if (expected.is_string() && expected.get<std::string>().starts_with('#')) {
          Color c;
          ASSERT_TRUE(ColorUtility::TryParseHtmlString(expected.get<std::string>(), c));
          expected = Json::array({c.r, c.g, c.b, c.a});
        }
        // A record may be written with more members than the source gave. The button's "colors"
        // sets only normalColor and colorMultiplier; the rest come back as defaults and are not
        // compared.
        if (expected.is_object())  // records: the given members
          for (auto m = expected.begin(); m != expected.end(); ++m)
            EXPECT_EQ(value[m.key()], m.value()) << where << " " << want["type"] << "." << it.key() << "." << m.key();
        else
          EXPECT_EQ(value, expected) << where << " " << want["type"] << "." << it.key();
      }
    }
    // Children are matched by index, so writing must keep their order. The path grows with each
    // level, as in "Level/Screen/Icon", and names the failing object in the message.
    const Json& children = source.contains("children") ? source["children"] : Json::array();
    for (size_t i = 0; i < children.size(); ++i)
      ExpectFieldsKept(children[i], written["children"][i], where + "/" + children[i]["name"].get<std::string>());
  }
};

// Follows the same data along three routes: source to live objects to JSON, that JSON through a
// second load, and a direct clone of the live tree. The first written form is the baseline that
// the other two must match character for character.
TEST_F(EngineComponentsTest, EveryComponentRoundTripsThroughATemplateAndAClone) {
  // The button's click event targets the toggle, which is declared after it, and the toggle's
  // event targets the button. Neither can be bound until both exist, so this load also covers
  // forward and circular references.
  auto t = Parse(kAllComponents);
  ASSERT_TRUE(t);
  auto level = Instantiate(*t);
  ASSERT_TRUE(level);
  auto written = SerializeTree(*level);
  // The expected side is parsed afresh from the raw text, so it has not passed through the
  // template code under test.
  ExpectFieldsKept(Json::parse(kAllComponents), written, "Level");

  // Written ids derive from names, so the copies take the original's name before writing.
  auto again = Parse(written.dump());
  ASSERT_TRUE(again);
  auto copy = Instantiate(*again);
  ASSERT_TRUE(copy);
  copy->SetName(level->Name());
  // Compared into a bool first, so a failure reports a plain false and not two complete JSON
  // dumps. Since the dumps are ordered text, a changed field order fails as well.
  const bool sameAfterReload = written.dump() == SerializeTree(*copy).dump();
  EXPECT_TRUE(sameAfterReload);

  // Given a live object and not a template, so values are copied from the running components
  // without a trip through JSON text.
  auto clone = Instantiate(level);
  ASSERT_TRUE(clone);
  clone->SetName(level->Name());
  const bool sameAfterClone = written.dump() == SerializeTree(*clone).dump();
  EXPECT_TRUE(sameAfterClone);

  // Values reach the live components, not only the data.
  auto cam = level->GetComponent<Camera>();
  EXPECT_EQ(cam->BackgroundColor(), Vector4(1.0f, 128.0f / 255.0f, 0.0f, 64.0f / 255.0f));
  auto sprite = level->GetComponent<SpriteRenderer>()->GetSprite();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Size(), Vector2(1.0f, 1.0f));  // 16 pixels at 16 per unit
  EXPECT_EQ(sprite->PivotNormalized(), Vector2(0.5f, 0.0f));
  // The hero rect starts at (32, 16) and is 16 texels wide and high: 32 + 0.5 * 16 = 40 and 16 +
  // 0.25 * 16 = 20.
  EXPECT_EQ(sprite->Sample(0.5f, 0.25f), Color32(0, 0, 255, 255));  // texel (40, 20)
  EXPECT_EQ(level->GetComponent<Rigidbody2D>()->BodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FALSE(level->GetComponent<ParticleSystem>()->Main().playOnAwake);
}

// Runs the calls wired up in the JSON on live components, then calls methods by name through the
// registry. The order matters: the canvas group is unlocked first, then the toggle enables the
// button, and only then can the button be pressed.
TEST_F(EngineComponentsTest, TemplateEventsCallRegisteredEngineMethods) {
  auto t = Parse(kAllComponents);
  ASSERT_TRUE(t);
  auto level = Instantiate(*t);
  ASSERT_TRUE(level);
  auto fx = level->GetComponent<ParticleSystem>();
  auto button = level->GetComponentInChildren<Button>(true);
  auto toggle = level->GetComponentInChildren<Toggle>(true);
  ASSERT_TRUE(fx && button && toggle);
  // The template turns playOnAwake off, so the effect can later be playing only because the button
  // started it.
  EXPECT_FALSE(fx->IsPlaying());
  level->GetComponentInChildren<CanvasGroup>(true)->interactable = true;  // the template locks the screen
  // The toggle starts off, so this is a real change of state and its event has to fire.
  toggle->SetIsOn(true);  // its event makes the button interactable
  EXPECT_TRUE(button->Interactable());
  button->Press();        // plays the effect and switches the toggle off again
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_FALSE(toggle->IsOn());
  // Selection by name goes through the event system.
  EXPECT_TRUE(TypeRegistry::Instance().Call(*button, "Select"));
  // The selection is state of the event system and not of the button, so it is read there after
  // each call.
  EXPECT_TRUE(EventSystem::CurrentSelectedGameObject() == button->SceneObjectRef());
  EXPECT_TRUE(TypeRegistry::Instance().Call(*button, "Deselect"));
  EXPECT_FALSE(EventSystem::CurrentSelectedGameObject());
}

// Each case loads an object with a single component and one bad field. The load must fail as a
// whole, and the error must give the path to the exact value at fault.
TEST_F(EngineComponentsTest, MalformedEngineFieldsAreStrictLoadErrors) {
  struct Case {
    const char* component;
    const char* fields;
    // Leads to the innermost culprit: an unknown member "left" inside "rect" is reported at
    // rect/left, not at rect.
    const char* path;
  };
  // Covers unknown enum names, a hex color of the wrong length, a color with three numbers,
  // sprites that can't be resolved, an unknown record member, and values of the wrong JSON type.
  const Case cases[] = {
      {"Engine.Rigidbody2D", R"({"bodyType": "Flying"})", "/components/0/fields/bodyType"},
      {"Engine.SpriteRenderer", R"({"color": "#12345"})", "/components/0/fields/color"},
      {"Engine.SpriteRenderer", R"({"color": [1, 0, 0]})", "/components/0/fields/color"},
      {"Engine.SpriteRenderer", R"({"sprite": "art/sheet[villain]"})", "/components/0/fields/sprite"},
      {"Engine.SpriteRenderer", R"({"sprite": "art/sheet"})", "/components/0/fields/sprite"},
      {"Engine.Camera", R"({"rect": {"x": 0, "left": 1}})", "/components/0/fields/rect/left"},
      {"Engine.BoxCollider2D", R"({"size": "big"})", "/components/0/fields/size"},
      {"Engine.ParticleSystem", R"({"main": {"stopAction": 3}})", "/components/0/fields/main/stopAction"},
  };
  for (const Case& c : cases) {
    // The fields are spliced in as raw JSON, giving for example {"name": "x", "components":
    // [{"type": "Engine.Camera", "fields": {...}}]}. The component is alone in its list, hence
    // index 0 in the paths.
    const std::string text = std::string(R"({"name": "x", "components": [{"type": ")") + c.component +
                             R"(", "fields": )" + c.fields + "}]}";
    std::string error;
    EXPECT_FALSE(Parse(text, &error)) << text;
    // The closing colon pins the end of the path, so an error reported deeper, say at color/2,
    // does not pass for one at color.
    EXPECT_NE(error.find(std::string("level.json: ") + c.path + ":"), std::string::npos) << error;
  }
}

TEST_F(EngineComponentsTest, SpritesLoadFromImagesAndSheets) {
  auto whole = Assets::Load<Sprite>("art/hero");
  ASSERT_TRUE(whole);
  // A bare image address yields one sprite over the entire texture: 64 / 100 by 32 / 100 units,
  // with the pivot in the middle.
  EXPECT_EQ(whole->Size(), Vector2(0.64f, 0.32f));
  EXPECT_EQ(whole->PivotNormalized(), Vector2(0.5f));
  EXPECT_EQ(whole->Address(), "art/hero");
  // The part before the bracket finds the sheet's JSON, and the name inside picks one of its
  // entries.
  auto tile = Assets::Load<Sprite>("art/sheet[tile]");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->Size(), Vector2(0.32f, 0.32f));  // default 100 pixels per unit
  // The sheet says "hero.png" and the sprite above came from "art/hero"; both must lead to the
  // same texture object, so the sheet's path is taken relative to its own folder.
  EXPECT_EQ(tile->GetTexture(), whole->GetTexture());  // one texture, shared through the cache

  struct Bad {
    const char* sheet;
    const char* message;
  };
  // Every sheet here is asked for sprite "a", even those that define none: the faulty texture path
  // or JSON must be reported ahead of the absent sprite. In the rect case 60 + 8 = 68 runs past
  // the 64 texel width.
  const Bad bad[] = {
      {R"({"texture": "missing.png", "sprites": {}})", "no asset at"},
      {R"({"texture": "hero.png", "sprites": {"a": {"rect": [60, 0, 8, 8]}}})", "/sprites/a: rect lies outside"},
      {R"({"texture": "hero.png", "sprites": {"a": {"rect": [0, 0, 8, 8], "ppu": 0}}})", "/sprites/a: ppu must be positive"},
      {R"({"texture": "hero.png", "sprites": {"a": {"rect": [0, 0, 8, 8], "scale": 2}}})", "/sprites/a/scale: unknown key"},
      {R"({"texture": "hero.png", "sprites": {"a": {"rect": [0, 0, 8, 8]}}, "extra": 1})", "/extra: unknown key"},
      {R"({"texture": "../outside.png", "sprites": {}})", "outside"},
      {"{not json", "malformed JSON"},
  };
  int n = 0;
  for (const Bad& b : bad) {
    // A new name for each case keeps a result cached for an earlier sheet from answering for this
    // one.
    const std::string name = "art/bad" + std::to_string(n++);
    Write(name + ".json", b.sheet);
    std::string error;
    EXPECT_FALSE(Assets::LoadQuiet(typeid(Sprite), name + "[a]", error)) << b.sheet;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
  // The extension is right but the content is not, so the failure has to come from decoding and
  // not from the lookup.
  Write("art/broken.png", "not a png");
  std::string error;
  EXPECT_FALSE(Assets::LoadQuiet(typeid(Texture2D), "art/broken.png", error));
  EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;
}

// Registers the engine types again and checks that the slider's field list neither grows nor
// changes order. The slider suits this because its list joins inherited fields with its own.
TEST_F(EngineComponentsTest, RegisteringTwiceChangesNothing) {
  const TypeInfo* slider = TypeRegistry::Instance().Find("Engine.Slider");
  ASSERT_TRUE(slider);
  std::vector<std::string> before;
  // The names are copied into strings, so the comparison does not depend on registry entries that
  // the second registration might replace.
  for (const auto& bound : slider->AllFields()) before.push_back(bound.field->name);
  RegisterEngineTypes();
  std::vector<std::string> after;
  // Looked up again instead of reusing the earlier pointer, so the list reflects the registry as
  // it stands now.
  for (const auto& bound : TypeRegistry::Instance().Find("Engine.Slider")->AllFields()) after.push_back(bound.field->name);
  EXPECT_EQ(before, after);
  // Declaration order, base fields first; bounds come before the value they clamp.
  const std::vector<std::string> expected = {"interactable", "transition", "colors", "targetGraphic", "onValueChanged",
                                             "fillRect", "handleRect", "direction", "minValue", "maxValue",
                                             "wholeNumbers", "value"};
  // Comparing before with after would miss an order that was wrong from the start, so the list is
  // also held against a fixed one. In the template above, the value 4 has to be applied once the
  // range 1 to 11 is set.
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace ContentTests
