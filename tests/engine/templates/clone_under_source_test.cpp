// Cloning a live tree into itself copies the tree as it stood before the call.
#include <functional>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/templates/instantiate.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class CloneUnderSourceTest : public TestSupport::EngineTest {};

// "name(child,child)" of a tree, depth first.
std::string Shape(const SceneObject& o) {
  std::string out = o.Name();
  const Transform& t = o.GetTransform();
  if (t.ChildCount() == 0) return out;
  out += "(";
  // Commas go between children only, so a root holding a (with child b) and c reads root(a(b),c).
  for (int i = 0; i < t.ChildCount(); ++i) out += (i ? "," : "") + Shape(t.GetChild(i).GetSceneObject());
  return out + ")";
}

// The new parent lies inside the tree being copied, so a walk over live children could meet the
// growing copy and copy it again. The expected shapes hold exactly one root(Clone), with no clone
// inside it.
TEST_F(CloneUnderSourceTest, CloneUnderItselfOrItsOwnDescendantCopiesTheTreeAsItWas) {
  struct Case {
    const char* name;
    std::function<Transform*(SceneObject& root)> parent;
    const char* after;  // the source tree once the copy is in place
  };
  const Case cases[] = {
      {"under itself", [](SceneObject& r) { return &r.GetTransform(); }, "root(a(b),c,root(Clone)(a(b),c))"},
      {"under its own child", [](SceneObject& r) { return &r.GetTransform().GetChild(0); },
       "root(a(b,root(Clone)(a(b),c)),c)"},
      {"under its own grandchild", [](SceneObject& r) { return &r.GetTransform().GetChild(0).GetChild(0); },
       "root(a(b(root(Clone)(a(b),c))),c)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = SceneObject::Create("root");
    // Creation order fixes the child indexes the cases rely on: a is child 0 of root, and b is
    // child 0 of a.
    auto a = SceneObject::Create("a", &root->GetTransform());
    SceneObject::Create("b", &a->GetTransform());
    SceneObject::Create("c", &root->GetTransform());
    auto copy = Instantiate(root, c.parent(*root));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Shape(*root), c.after);
    // The copy hangs below root and goes with it, so the next case starts from a fresh tree.
    Object::DestroyImmediate(root);
  }
}

}  // namespace
