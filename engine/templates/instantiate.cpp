/*
 * Builds object trees from templates or from live objects, and writes a live tree back out as
 * template JSON. Building takes two passes: the whole tree is created under an inactive root while
 * a lookup table fills (LocalIds for a template, CloneMap for a live source), then the component
 * fields are set, so a field can refer to an object created after its own. Activating the root
 * comes last, once fields and pose are in place. Writing walks the tree twice with one IdWriter,
 * first to learn which objects are referenced, then to write ids for those.
 */
#include "engine/templates/instantiate.hpp"

#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/registry/field_codec.hpp"
#include "engine/templates/local_ids.hpp"

namespace Engine {
namespace {

using TemplatesDetail::LocalIds;

Ref<SceneObject> MakeObject(const std::string& name, bool rect, Transform* parent, bool active) {
  return rect ? SceneObject::CreateUI(name, parent, active) : SceneObject::Create(name, parent, active);
}

// The actual type of the transform picks the branch, so for a RectTransform pose.position is not
// used and the anchored position places it.
void ApplyPose(Transform& t, const Template::PoseSpec& pose) {
  if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
    rect->SetAnchorMin(pose.anchorMin);
    rect->SetAnchorMax(pose.anchorMax);
    rect->SetPivot(pose.pivot);
    rect->SetSizeDelta(pose.sizeDelta);
    rect->SetAnchoredPosition(pose.anchoredPosition);
  } else {
    t.SetLocalPosition(pose.position);
  }
  t.SetLocalRotation(pose.rotation);
  t.SetLocalScale(pose.scale);
}

// Remembers which spec a component came from until ApplyFields runs. The spec pointer leads into
// the template, so the template has to stay alive and unchanged until then.
struct BuiltComponent {
  const Template::ComponentSpec* spec;
  Component* component;
};

// Creates one template node and its subtree, inactive at the root; no fields yet.
Ref<SceneObject> BuildNode(const Template::NodeSpec& node, Transform* parent, bool active, LocalIds& ids,
                           std::vector<BuiltComponent>& built) {
  // Recursive calls pass each child's own active flag, while the callers in this file pass false
  // for a root. One inactive root is enough to hold back the whole subtree until SetActive on it.
  auto object = MakeObject(node.name, node.pose.rect, parent, active);
  SceneObject& o = *object;
  o.SetTag(node.tag);
  o.SetLayer(node.layer);
  ApplyPose(o.GetTransform(), node.pose);
  LocalIds::Entry entry;
  entry.object = &o;
  // The transform takes index 0 and the spec's components follow in order, the same layout that
  // the cloning and writing loops expect when they start at 1.
  entry.components.push_back(&o.GetTransform());
  for (const auto& spec : node.components) {
    auto created = std::static_pointer_cast<Component>(spec.type->factory());
    Component* raw = created.get();
    // Done before AddComponent, so the component is already disabled when it joins the object.
    if (!spec.enabled) raw->SetEnabled(false);
    o.AddComponent(std::move(created));
    entry.components.push_back(raw);
    built.push_back({&spec, raw});
    if (!spec.id.empty()) {
      LocalIds::Entry e;
      e.isObject = false;
      e.component = raw;
      ids.entries[spec.id] = std::move(e);
    }
  }
  // Stored after the loop because the entry is moved and needs its full component list by then.
  // Assignment through the key means a repeated id would leave the last node built as the target.
  if (!node.id.empty()) ids.entries[node.id] = std::move(entry);
  for (const auto& child : node.children) BuildNode(child, &o.GetTransform(), child.active, ids, built);
  return object;
}

// Needs the ids of every node to be in place, so it runs after the last BuildNode call. It stops
// at the first field that fails to read and leaves the half-filled tree for the caller to destroy.
bool ApplyFields(const Template& source, const std::vector<BuiltComponent>& built, LocalIds& ids) {
  ReadContext ctx(source.File());
  ctx.ids = &ids;
  for (const auto& [spec, component] : built)
    for (const auto& f : spec->fields)
      if (!f.field->read(f.owner->self(component), *f.value, ctx)) {
        // Parse validated this already; only a vanished asset can get here.
        Log::Error(ctx.Error() + " (at " + spec->path + "/fields/" + f.field->name + ")");
        return false;
      }
  return true;
}

// Returns an empty ref on each failure. A position or rotation pointer may be null, which means
// that part of the pose stays as the template gives it.
Ref<SceneObject> FromTemplate(const Template& source, Transform* parent, bool worldPositionStays, const Vector3* position,
                              const Quaternion* rotation) {
  if (source.Roots().size() != 1 || source.IsScene()) {
    Log::Error("Cannot instantiate '" + source.File() + "': it is a scene template; load it as a scene.");
    return {};
  }
  if (parent && parent->IsDestroyed()) {
    Log::Error("Cannot instantiate '" + source.File() + "' under a destroyed parent.");
    return {};
  }
  const auto& node = source.Roots().front();
  LocalIds ids;
  std::vector<BuiltComponent> built;
  auto root = BuildNode(node, parent, false, ids, built);
  root->SetName(node.name + "(Clone)");
  // The root is still inactive here, so a tree with a failed field is destroyed without ever
  // having been activated.
  if (!ApplyFields(source, built, ids)) {
    Object::DestroyImmediate(root);
    return {};
  }
  Transform& t = root->GetTransform();
  // BuildNode applied the pose as local values; here the same numbers are applied as world values.
  // With the parent at x = 10 and a pose of x = 2, the root ends at world x = 2 instead of 12.
  // Without a parent the two readings agree, so nothing needs to be done.
  if (parent && worldPositionStays) {
    t.SetPosition(node.pose.position);
    t.SetRotation(node.pose.rotation);
  }
  // An explicit position or rotation is a world value and wins over whatever was set above, with
  // or without a parent.
  if (position) t.SetPosition(*position);
  if (rotation) t.SetRotation(*rotation);
  root->SetActive(node.active);
  return root;
}

// Clone of a live tree.
class CloneMap final : public CloneContext {
 public:
  // Holds objects, transforms and components alike, each original leading to its copy.
  std::unordered_map<const Object*, Object*> map;
  // The source tree as it was before the call: a copy made under the source (or under one of its
  // children) is not part of what gets copied.
  std::unordered_set<const SceneObject*> source;
  // Must run before the first copy is made, since CloneNode takes membership in this set as the
  // sign that a child belongs to the original tree.
  void CollectSource(const SceneObject& o) {
    source.insert(&o);
    const Transform& t = o.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectSource(t.GetChild(i).GetSceneObject());
  }
  // Null tells the field copy that the target lies outside the cloned tree and has no counterpart
  // in it.
  Object* CopyOf(const Object* original) const override {
    auto it = map.find(original);
    return it == map.end() ? nullptr : it->second;
  }
};

// Copies one object, then its children depth first, and stops with false and a message at the
// first thing it cannot create. It undoes nothing itself: each copy goes into made at once so that
// the caller can clean up. Field values are left to FromLive, which works through pairs.
bool CloneNode(const SceneObject& original, Transform* parent, bool active, CloneMap& map,
               std::vector<std::pair<Component*, Component*>>& pairs, std::vector<Ref<SceneObject>>& made, std::string& error) {
  const Transform& ot = original.GetTransform();
  const auto* orect = dynamic_cast<const RectTransform*>(&ot);
  auto copy = MakeObject(original.Name(), orect != nullptr, parent, active);
  if (!copy) {
    error = "the copy of '" + original.Name() + "' could not be created";
    return false;
  }
  made.push_back(copy);
  SceneObject& c = *copy;
  c.SetTag(original.Tag());
  c.SetLayer(original.Layer());
  Transform& ct = c.GetTransform();
  if (orect) {
    // Used without a null check: this relies on MakeObject, called with rect true above, giving an
    // object whose transform is a RectTransform.
    auto* crect = dynamic_cast<RectTransform*>(&ct);
    crect->SetAnchorMin(orect->AnchorMin());
    crect->SetAnchorMax(orect->AnchorMax());
    crect->SetPivot(orect->Pivot());
    crect->SetSizeDelta(orect->SizeDelta());
    crect->SetAnchoredPosition(orect->AnchoredPosition());
    // The anchored position has two components, so the local position is copied too and brings the
    // third.
    ct.SetLocalPosition(ot.LocalPosition());
  } else {
    ct.SetLocalPosition(ot.LocalPosition());
  }
  ct.SetLocalRotation(ot.LocalRotation());
  ct.SetLocalScale(ot.LocalScale());
  map.map[&original] = &c;
  map.map[&ot] = &ct;
  auto& registry = TypeRegistry::Instance();
  const auto& components = original.Components();
  // Index 0 is the transform, which came with the new object and was copied by hand above.
  for (size_t i = 1; i < components.size(); ++i) {
    const Component& oc = *components[i];
    if (oc.IsDestroyed()) continue;
    const TypeInfo* type = registry.TypeOf(oc);
    if (!type || !type->factory) {
      error = "component of object '" + original.Name() + "' has a type that is not registered for creation (" +
              (type ? type->fullName : std::string(typeid(oc).name())) + ")";
      return false;
    }
    auto created = std::static_pointer_cast<Component>(type->factory());
    Component* raw = created.get();
    if (!oc.Enabled()) raw->SetEnabled(false);
    c.AddComponent(std::move(created));
    map.map[&oc] = raw;
    pairs.emplace_back(const_cast<Component*>(&oc), raw);
  }
  for (int i = 0; i < ot.ChildCount(); ++i) {
    const SceneObject& child = ot.GetChild(i).GetSceneObject();
    // Guards against endless recursion when the copy is placed inside its own source. If A has
    // child B and is cloned under A, the copy becomes A's second child while this loop still runs;
    // B is in the set and is copied, the new object is not and is skipped.
    if (child.IsDestroyed() || !map.source.count(&child)) continue;
    if (!CloneNode(child, &ct, child.ActiveSelf(), map, pairs, made, error)) return false;
  }
  return true;
}

Ref<SceneObject> FromLive(const Ref<SceneObject>& sourceRef, Transform* parent, bool worldPositionStays, const Vector3* position,
                          const Quaternion* rotation) {
  SceneObject* source = sourceRef.TryGet();
  if (!source) {
    Log::Error("Cannot instantiate a destroyed or empty object.");
    return {};
  }
  if (parent && parent->IsDestroyed()) {
    Log::Error("Cannot instantiate '" + source->Name() + "' under a destroyed parent.");
    return {};
  }
  // The raw source pointer is used down to the last lines, so a strong reference is held for the
  // whole call.
  auto keepAlive = sourceRef.Lock();
  CloneMap map;
  map.CollectSource(*source);
  std::vector<std::pair<Component*, Component*>> pairs;
  std::vector<Ref<SceneObject>> made;
  std::string error;
  if (!CloneNode(*source, parent, false, map, pairs, made, error)) {
    Log::Error("Cannot instantiate '" + source->Name() + "': " + error);
    // CloneNode appends a parent before its children, so the front is the root and the other
    // copies hang below it. The list is empty when the root itself could not be created.
    if (!made.empty()) Object::DestroyImmediate(made.front());
    return {};
  }
  auto root = made.front();
  auto& registry = TypeRegistry::Instance();
  for (auto& [original, copy] : pairs) {
    // Cannot be null: CloneNode fails on an unregistered type before it adds a pair.
    const TypeInfo* type = registry.TypeOf(*original);
    for (const auto& bound : type->AllFields())
      bound.field->copy(bound.owner->self(original), bound.owner->self(copy), map);
  }
  root->SetName(source->Name() + "(Clone)");
  Transform& t = root->GetTransform();
  // CloneNode copied local values, which mean something else once the parent differs. A source at
  // local x = 1 under a parent at x = 10 would land at x = 1 when cloned without a parent; this
  // puts it at 11, where the source stands. Under a given parent with worldPositionStays false,
  // the local values are kept.
  if (!parent || worldPositionStays) {
    t.SetPosition(source->GetTransform().Position());
    t.SetRotation(source->GetTransform().Rotation());
  }
  if (position) t.SetPosition(*position);
  if (rotation) t.SetRotation(*rotation);
  root->SetActive(source->ActiveSelf());
  return root;
}

// Writing a live tree back to the template form.
class IdWriter final : public WriteContext {
 public:
  std::unordered_set<const Object*> inside;
  std::unordered_map<const Object*, const Object*> transformOwner;  // transform -> its object
  std::unordered_map<const Object*, std::string> ids;
  std::unordered_set<const Object*> referenced;
  bool collecting = true;
  bool warnedOutside = false;

  // Answers differ by pass. While collecting, a target inside the tree is recorded and gets a
  // placeholder, as its id is not chosen yet; afterwards the chosen id is returned. A target
  // outside gives an empty string in both passes, with one warning per written tree, held back
  // until the second pass.
  std::string IdFor(const Object* target) override {
    // A reference to a transform counts as one to its object, so the object gets the id and the
    // transform needs none.
    if (auto it = transformOwner.find(target); it != transformOwner.end()) target = it->second;
    if (!inside.count(target)) {
      if (!collecting && !warnedOutside) {
        warnedOutside = true;
        Log::Warning("A reference to an object outside the written tree is written as null.");
      }
      return {};
    }
    if (collecting) {
      referenced.insert(target);
      return "?";
    }
    auto it = ids.find(target);
    return it == ids.end() ? std::string() : it->second;
  }
};

// Fills the tables for the whole tree before any writing, so IdFor can tell inside from outside
// even for objects written later. The order is parent first, then children, and it later decides
// who gets the plain name as id.
void Collect(const SceneObject& o, IdWriter& w, std::vector<const SceneObject*>& order) {
  w.inside.insert(&o);
  w.transformOwner[&o.GetTransform()] = &o;
  order.push_back(&o);
  for (const auto& c : o.Components()) w.inside.insert(c.get());
  const Transform& t = o.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Collect(t.GetChild(i).GetSceneObject(), w, order);
}

// Callers pass the address of a vector's x with the component count, so the components must lie
// next to each other in memory as floats.
OrderedJson Vec(const float* v, size_t n) {
  OrderedJson a = OrderedJson::array();
  for (size_t i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

// Runs once per pass with the same walk. In the first pass w.ids is empty, so no id keys appear,
// and the result serves no purpose beyond the references that the field writers report to w.
OrderedJson WriteNode(const SceneObject& o, IdWriter& w) {
  OrderedJson node = OrderedJson::object();
  node["name"] = o.Name();
  if (auto it = w.ids.find(&o); it != w.ids.end()) node["id"] = it->second;
  node["active"] = o.ActiveSelf();
  node["tag"] = o.Tag();
  node["layer"] = o.Layer();
  const Transform& t = o.GetTransform();
  OrderedJson pose = OrderedJson::object();
  Vector3 euler = Quat::EulerAngles(t.LocalRotation());
  if (const auto* rect = dynamic_cast<const RectTransform*>(&t)) {
    Vector2 v;
    v = rect->AnchorMin();
    pose["anchorMin"] = Vec(&v.x, 2);
    v = rect->AnchorMax();
    pose["anchorMax"] = Vec(&v.x, 2);
    v = rect->Pivot();
    pose["pivot"] = Vec(&v.x, 2);
    v = rect->AnchoredPosition();
    pose["anchoredPosition"] = Vec(&v.x, 2);
    v = rect->SizeDelta();
    pose["sizeDelta"] = Vec(&v.x, 2);
    pose["rotation"] = Vec(&euler.x, 3);
    pose["scale"] = Vec(&t.LocalScale().x, 3);
    node["rectTransform"] = std::move(pose);
  } else {
    pose["position"] = Vec(&t.LocalPosition().x, 3);
    pose["rotation"] = Vec(&euler.x, 3);
    pose["scale"] = Vec(&t.LocalScale().x, 3);
    node["transform"] = std::move(pose);
  }
  OrderedJson components = OrderedJson::array();
  auto& registry = TypeRegistry::Instance();
  for (size_t i = 1; i < o.Components().size(); ++i) {
    const Component& c = *o.Components()[i];
    const TypeInfo* type = registry.TypeOf(c);
    if (!type) {
      // Silent while collecting, otherwise each such component would be reported twice.
      if (!w.collecting) Log::Warning("An unregistered component of '" + o.Name() + "' is left out of the written tree.");
      continue;
    }
    OrderedJson entry = OrderedJson::object();
    entry["type"] = type->fullName;
    if (auto it = w.ids.find(&c); it != w.ids.end()) entry["id"] = it->second;
    if (!c.Enabled()) entry["enabled"] = false;
    OrderedJson fields = OrderedJson::object();
    for (const auto& bound : type->AllFields())
      fields[bound.field->name] = bound.field->write(bound.owner->self(const_cast<Component*>(&c)), w);
    entry["fields"] = std::move(fields);
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);
  OrderedJson children = OrderedJson::array();
  for (int i = 0; i < t.ChildCount(); ++i) children.push_back(WriteNode(t.GetChild(i).GetSceneObject(), w));
  node["children"] = std::move(children);
  return node;
}

}  // namespace

Ref<SceneObject> Instantiate(const Template& source) { return FromTemplate(source, nullptr, false, nullptr, nullptr); }
Ref<SceneObject> Instantiate(const Template& source, Transform* parent, bool worldPositionStays) {
  return FromTemplate(source, parent, worldPositionStays, nullptr, nullptr);
}
Ref<SceneObject> Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return FromTemplate(source, parent, false, &position, &rotation);
}

// The false has no effect here: without a parent FromLive takes over the source's world pose
// anyway.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& source) { return FromLive(source, nullptr, false, nullptr, nullptr); }
Ref<SceneObject> Instantiate(const Ref<SceneObject>& source, Transform* parent, bool worldPositionStays) {
  return FromLive(source, parent, worldPositionStays, nullptr, nullptr);
}
Ref<SceneObject> Instantiate(const Ref<SceneObject>& source, const Vector3& position, const Quaternion& rotation,
                             Transform* parent) {
  return FromLive(source, parent, false, &position, &rotation);
}

// All roots share one id table, so a field under one root can refer to an object under another.
// Names stay as in the template, and a single failed field destroys every root and returns an
// empty list.
std::vector<Ref<SceneObject>> InstantiateRoots(const Template& scene) {
  LocalIds ids;
  std::vector<BuiltComponent> built;
  std::vector<Ref<SceneObject>> roots;
  for (const auto& node : scene.Roots()) roots.push_back(BuildNode(node, nullptr, false, ids, built));
  if (!ApplyFields(scene, built, ids)) {
    for (auto& r : roots) Object::DestroyImmediate(r);
    return {};
  }
  // Every root's fields and references are set before the first creation callback runs.
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i]) roots[i]->SetActive(scene.Roots()[i].active);
  return roots;
}

OrderedJson SerializeTree(const SceneObject& root) {
  IdWriter w;
  std::vector<const SceneObject*> order;
  Collect(root, w, order);
  (void)WriteNode(root, w);  // collecting pass: which objects are referenced
  // Readable, unique ids: the object's name, or "<object>.<Type>" for components.
  std::unordered_set<std::string> used;
  // Objects and components draw from one set of used ids. Three objects named Door become Door,
  // Door_2 and Door_3; if an object really named Door_2 came first, the next two become Door and
  // Door_3.
  auto unique = [&](std::string base) {
    std::string id = base;
    for (int n = 2; used.count(id); ++n) id = base + "_" + std::to_string(n);
    used.insert(id);
    return id;
  };
  auto& registry = TypeRegistry::Instance();
  // Walks the ordered list, not the unordered set of references, so the same tree gets the same
  // ids each time.
  for (const SceneObject* o : order) {
    if (w.referenced.count(o)) w.ids[o] = unique(o->Name());
    for (const auto& c : o->Components())
      if (w.referenced.count(c.get())) {
        const TypeInfo* type = registry.TypeOf(*c);
        w.ids[c.get()] = unique(o->Name() + "." + (type ? type->shortName : std::string("Component")));
      }
  }
  // From here on IdFor returns the ids assigned above, so this switch has to come after the loop
  // and before the final walk.
  w.collecting = false;
  return WriteNode(root, w);
}

}  // namespace Engine
