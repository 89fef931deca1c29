/*
 * Supplies the component, asset and struct types that the template tests name in their data, and
 * the fixture that prepares an engine for them. SetUp starts the engine, registers the types,
 * empties the shared call log and switches to a temporary content root, in that order. Probe
 * appends to the log from its lifecycle callbacks and its by-name methods, and Take returns what
 * has gathered since the last look. A field or method added to a type is invisible to templates
 * until RegisterTestTypes lists it as well.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/assets/data_asset.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ContentTests {

// Data files spell these values by name, so a new one also needs an entry in RegisterTestTypes.
enum class Mood { Calm, Angry, Sleepy };

struct SpawnPoint {
  std::string label;
  Engine::Vector2 offset{0.0f};
  Engine::Ref<Engine::SceneObject> marker;
};

// A local static in an inline function is one object across all source files that include this
// header, so components and tests share the same log.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Settings : public Engine::DataAsset {
 public:
  int moves = 0;
  std::string title;
};

// One field of every kind.
class Everything : public Engine::Component {
 public:
  int count = 0;
  int64_t big = 0;
  float speed = 0.0f;
  double precise = 0.0;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  Engine::Vector2 v2{0.0f};
  Engine::Vector3 v3{0.0f};
  Engine::Vector4 v4{0.0f};
  Engine::Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
  // Has the same C++ type as v4; only its registration as a ColorField sets it apart.
  Engine::Vector4 tint{1.0f};
  std::vector<int> numbers;
  std::vector<SpawnPoint> spawns;
  Engine::AssetRef<Settings> settings;
  Engine::Ref<Engine::SceneObject> target;
  // Data gives the id of an object or component; for an object, the component of this field's type
  // is looked up on it.
  Engine::Ref<Everything> peer;
  Engine::TemplateEvent<> onFire;
  Engine::TypeRef kind;
};

// Records its callbacks and its by-name calls.
class Probe : public Engine::Component {
 public:
  // Prefix of every log entry. Template data is applied before Awake, so even the first entry
  // carries the tag from the file.
  std::string tag = "p";
  int hits = 0;
  void Hit() { ++hits; Calls().push_back(tag + ":Hit"); }
  // With tag "c", Add(5) raises hits by 5 and logs "c:Add5".
  void Add(int n) { hits += n; Calls().push_back(tag + ":Add" + std::to_string(n)); }
  void Say(const std::string& s) { Calls().push_back(tag + ":Say " + s); }

 protected:
  void Awake() override { Calls().push_back(tag + ":Awake"); }
  void OnEnable() override { Calls().push_back(tag + ":OnEnable"); }
  void Start() override { Calls().push_back(tag + ":Start"); }
  void OnDisable() override { Calls().push_back(tag + ":OnDisable"); }
  void OnDestroy() override { Calls().push_back(tag + ":OnDestroy"); }
};

class Holder : public Engine::Component {
 public:
  Engine::Ref<Engine::SceneObject> inside;
  Engine::Ref<Engine::SceneObject> outside;
  Engine::Ref<Probe> probe;
  Engine::TemplateEvent<> onUse;
};

inline void RegisterTestTypes() {
  using namespace Engine;
  // Engine types come first, as the types below name Component and DataAsset as their bases.
  RegisterEngineTypes();
  auto& r = TypeRegistry::Instance();
  r.RegisterEnum<Mood>("Tests.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
  r.Register<SpawnPoint>("Tests.SpawnPoint")
      .Field("label", &SpawnPoint::label)
      .Field("offset", &SpawnPoint::offset)
      .Field("marker", &SpawnPoint::marker);
  r.Register<Settings>("Tests.Settings").Base<DataAsset>().Field("moves", &Settings::moves).Field("title", &Settings::title);
  r.Register<Everything>("Tests.Everything")
      .Base<Component>()
      .Field("count", &Everything::count)
      .Field("big", &Everything::big)
      .Field("speed", &Everything::speed)
      .Field("precise", &Everything::precise)
      .Field("flag", &Everything::flag)
      .Field("label", &Everything::label)
      .Field("mood", &Everything::mood)
      .Field("v2", &Everything::v2)
      .Field("v3", &Everything::v3)
      .Field("v4", &Everything::v4)
      .Field("turn", &Everything::turn)
      .ColorField("tint", &Everything::tint)
      .Field("numbers", &Everything::numbers)
      .Field("spawns", &Everything::spawns)
      .Field("settings", &Everything::settings)
      .Field("target", &Everything::target)
      .Field("peer", &Everything::peer)
      .Field("onFire", &Everything::onFire)
      .Field("kind", &Everything::kind);
  // Template events can call only the methods listed here; a template naming another one is
  // refused when it loads.
  r.Register<Probe>("Tests.Probe")
      .Base<Component>()
      .Field("tag", &Probe::tag)
      .Field("hits", &Probe::hits)
      .Method("Hit", &Probe::Hit)
      .Method("Add", &Probe::Add)
      .Method("Say", &Probe::Say);
  r.Register<Holder>("Tests.Holder")
      .Base<Component>()
      .Field("inside", &Holder::inside)
      .Field("outside", &Holder::outside)
      .Field("probe", &Holder::probe)
      .Field("onUse", &Holder::onUse);
}

// A fresh engine with the test types and an empty content root in the test's data folder.
class ContentTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
    // The log is static and outlives a test, so entries left by an earlier one in the same process
    // must go.
    Calls().clear();
    UseTempContentRoot();
  }
  void Write(const std::string& relative, const std::string& text) { WriteContent(relative, text); }
  // Emptying the log on each look lets a test compare only the callbacks since its previous Take.
  static std::vector<std::string> Take() {
    auto out = Calls();
    Calls().clear();
    return out;
  }
  const std::filesystem::path& Root() const { return ContentRoot(); }
};

}  // namespace ContentTests
