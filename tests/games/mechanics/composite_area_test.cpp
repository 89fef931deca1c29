/*
 * Checks how a composite area turns the answers of its member areas into its own, first with
 * scripted members and then with real boxes. The scripted part puts one question to a freshly
 * built composite and compares both the answer and the journal of questions the members received,
 * so order and early stops are part of what is tested. The box part follows a sequence in which
 * occupying a point switches off the member that holds it and thereby changes later answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/registry/type_registry.hpp"
#include "games/mechanics/composite_area.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using Games::Mechanics::CompositeArea;
using VisualFlow::Areas::BaseArea;

// A member with scripted answers that writes every question it is asked to a shared journal, so
// the table can show which members each operation asks and where it stops.
class ScriptedArea final : public BaseArea {
 public:
  // Not owned, and dereferenced without a check by each answer, so it has to be set before the
  // composite asks anything and has to outlive those questions.
  std::vector<std::string>* journal = nullptr;
  Vector3 center{0.0f};
  bool intersects = false;
  bool containsWorld = false;
  bool containsScreen = false;
  Ref<Engine::Collider2D> collider;

  Vector3 Center() const override {
    Note("Center");
    return center;
  }
  Ref<Engine::Collider2D> Collider() const override {
    Note("Collider");
    return collider;
  }
  bool Intersect(const BaseArea&) const override {
    Note("Intersect");
    return intersects;
  }
  bool ContainsWorldSpace(const Vector2&) const override {
    Note("World");
    return containsWorld;
  }
  bool ContainsScreenPosition(const Vector2&, const Engine::Camera&) const override {
    Note("Screen");
    return containsScreen;
  }
  // Switching itself off imitates a taken member. The table still expects C to be asked after B
  // was taken, so one Occupy call goes on through the whole list.
  void Occupy(const Vector2&) override {
    Note("Occupy");
    SetActive(false);
  }

 private:
  void Note(const char* what) const { journal->push_back(GetSceneObject().Name() + "." + what); }
};

struct MemberScript {
  const char* name;
  bool active;
  Vector3 center;
  bool intersects, containsWorld, containsScreen;
};

// A is switched off but would answer yes to the point tests; B and C disagree with each other.
const MemberScript kMembers[] = {
    {"A", false, {0, 0, 0}, false, true, true},
    {"B", true, {2, 4, 0}, true, true, false},
    {"C", true, {4, 2, 3}, true, false, true},
};

struct Row {
  const char* operation;
  int members;
  std::string result;
  std::vector<std::string> asked;
};

class CompositeAreaTest : public GamesTests::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    camera_ = TestSupport::CreateMainCamera();
  }

  // Places the composite at (7, 8, 9), a point no member centre shares, so an empty composite that
  // falls back to its own position is recognisable. The member count must not exceed the three
  // rows of the table, since the index is not checked.
  Ref<CompositeArea> Build(int members, std::vector<std::string>& journal) {
    auto object = Engine::SceneObject::Create("Composite");
    object->GetTransform().SetPosition({7, 8, 9});
    auto composite = object->AddComponent<CompositeArea>();
    for (int i = 0; i < members; ++i) {
      const MemberScript& script = kMembers[i];
      auto node = Engine::SceneObject::Create(script.name);
      auto member = node->AddComponent<ScriptedArea>();
      member->journal = &journal;
      member->center = script.center;
      member->intersects = script.intersects;
      member->containsWorld = script.containsWorld;
      member->containsScreen = script.containsScreen;
      // The collider sits on the member's own node, so its scene object's name tells Ask which
      // member it came from.
      member->collider = node->AddComponent<Engine::BoxCollider2D>();
      node->SetActive(script.active);
      composite->areas.push_back(member);
    }
    return composite;
  }

  // Turns each kind of answer into text so that one table can hold them. A name that matches none
  // of the comparisons falls through to Occupy, whose result is the fixed word done because the
  // call returns nothing; its effect is read from the journal.
  std::string Ask(const std::string& operation, CompositeArea& composite) {
    auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    if (operation == "Center") {
      const Vector3 c = composite.Center();
      return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z) + ")";
    }
    if (operation == "Collider") {
      const auto collider = composite.Collider();
      return collider ? collider->GetSceneObject().Name() : "none";
    }
    if (operation == "Intersect") return yes(composite.Intersect(composite));
    if (operation == "World") return yes(composite.ContainsWorldSpace({1, 1}));
    if (operation == "Screen") return yes(composite.ContainsScreenPosition({540, 960}, *camera_));
    composite.Occupy({1, 1});
    return "done";
  }

  // Formats with std::to_string exactly as Ask does, so the comparison is between six-decimal
  // texts and has no tolerance.
  static std::string Point(float x, float y, float z) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ")";
  }

  Ref<Engine::Camera> camera_;
};

// With three members the centre is the plain mean, (0+2+4)/3 = 2, (0+4+2)/3 = 2 and (0+0+3)/3 = 1,
// with the inactive A counted. Intersect stops at B, the first yes; Screen stops at B, the first
// no; Occupy asks each member the world question itself and takes A although it is off.
TEST_F(CompositeAreaTest, EachOperationCombinesItsMembersItsOwnWay) {
  const std::vector<Row> rows = {
      // No member: no mean and no first member, the any-tests are false and the all-test true.
      {"Center", 0, Point(7, 8, 9), {}},
      {"Collider", 0, "none", {}},
      {"Intersect", 0, "false", {}},
      {"World", 0, "false", {}},
      {"Screen", 0, "true", {}},
      {"Occupy", 0, "done", {}},
      // One member, switched off: only the world-point test looks at the active flag.
      {"Center", 1, Point(0, 0, 0), {"A.Center"}},
      {"Collider", 1, "A", {"A.Collider"}},
      {"Intersect", 1, "false", {"A.Intersect"}},
      {"World", 1, "false", {}},
      {"Screen", 1, "true", {"A.Screen"}},
      {"Occupy", 1, "done", {"A.World", "A.Occupy"}},
      // Three members.
      {"Center", 3, Point(2, 2, 1), {"A.Center", "B.Center", "C.Center"}},
      {"Collider", 3, "A", {"A.Collider"}},
      {"Intersect", 3, "true", {"A.Intersect", "B.Intersect"}},
      {"World", 3, "true", {"B.World"}},
      {"Screen", 3, "false", {"A.Screen", "B.Screen"}},
      {"Occupy", 3, "done", {"A.World", "A.Occupy", "B.World", "B.Occupy", "C.World"}},
  };
  // The journal and the members are built afresh for each row, because Occupy switches members off
  // and earlier questions would otherwise show up in later rows.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.operation) + " with " + std::to_string(row.members) + " members");
    std::vector<std::string> journal;
    auto composite = Build(row.members, journal);
    EXPECT_EQ(Ask(row.operation, *composite), row.result);
    EXPECT_EQ(journal, row.asked);
  }
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "Composite area Composite has no member"));
}

// With real boxes: what Occupy takes, the composite no longer contains; a screen point needs
// every member; the composite's own flag is its Active, whatever its members'.
TEST_F(CompositeAreaTest, BoxMembersAreTakenByOccupyAndScreenPointsNeedEveryMember) {
  auto makeBox = [](const char* name, const Vector3& at) {
    auto node = Engine::SceneObject::Create(name, nullptr, false);
    node->GetTransform().SetPosition(at);
    auto box = node->AddComponent<VisualFlow::Areas::BoxArea>();
    box->size = {2, 2};
    node->SetActive(true);
    return box;
  };
  // Two boxes 2 wide with centres 6 apart do not overlap, so no point can be inside both.
  auto left = makeBox("Left", {-3, 0, 0});
  auto right = makeBox("Right", {3, 0, 0});
  auto composite = Engine::SceneObject::Create("Composite")->AddComponent<CompositeArea>();
  composite->areas = {left, right};

  EXPECT_TRUE(composite->ContainsWorldSpace({-3, 0}));
  const Vector3 screen = camera_->WorldToScreenPoint({-3, 0, 0});
  EXPECT_FALSE(composite->ContainsScreenPosition({screen.x, screen.y}, *camera_)) << "only one member holds it";

  composite->Occupy({-3, 0});
  EXPECT_FALSE(left->Active());
  EXPECT_TRUE(right->Active());
  EXPECT_FALSE(composite->ContainsWorldSpace({-3, 0})) << "the only member holding it is taken";
  EXPECT_TRUE(composite->ContainsWorldSpace({3, 0}));
  EXPECT_TRUE(composite->Active());

  // Being taken does not remove left from first place: the collider still comes from it.
  EXPECT_EQ(composite->Collider(), left->Collider());
  const Vector3 leftScreen = camera_->WorldToScreenPoint({-3, 0, 0});
  // The first member is switched on again for the pick. The same screen point failed
  // ContainsScreenPosition above, because selection follows a different rule.
  left->SetActive(true);
  EXPECT_TRUE(composite->IsSelectedByScreenPosition({leftScreen.x, leftScreen.y}, *camera_));
  const Vector3 rightScreen = camera_->WorldToScreenPoint({3, 0, 0});
  EXPECT_FALSE(composite->IsSelectedByScreenPosition({rightScreen.x, rightScreen.y}, *camera_))
      << "the pick rule knows only the first member's collider";
}

TEST_F(CompositeAreaTest, TemplatesNameTheAreasAndTheirMarker) {
  auto& registry = Engine::TypeRegistry::Instance();
  // The cast gives null for an empty pointer as well as for a wrong type, so each line checks the
  // registered name and the class behind it.
  EXPECT_TRUE(std::dynamic_pointer_cast<CompositeArea>(registry.Create("Games.Mechanics.CompositeArea")));
  EXPECT_TRUE(std::dynamic_pointer_cast<Games::Mechanics::AreaId>(registry.Create("Games.Mechanics.AreaId")));
}

}  // namespace
