/*
 * Turns a JSON document into a validated tree of node, component and field specs. Parse copies the
 * document, compiles the copy recursively, then reads the fields once into throwaway components,
 * with LocalIds resolving the references between them. The first fault ends the work: helpers
 * return false, the ReadContext holds the error, and Parse returns null. Field specs point into
 * the copied document and at registry data, so both must stay in place while a template is in use.
 */
#include "engine/templates/template.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/io/json_depth.hpp"
#include "engine/registry/field_codec.hpp"
#include "engine/templates/local_ids.hpp"

namespace Engine {
namespace TemplatesDetail {

// A component's id must itself pass accept. An object's id gives the first of its components that
// passes, in list order, so a type matched by two components resolves to the earlier one.
// wantedName only serves the error texts.
bool LocalIds::Resolve(std::string_view id, bool wantObject, bool (*accept)(Object*), std::string_view wantedName,
                       Ref<Object>& out, std::string& error) {
  auto it = entries.find(std::string(id));
  if (it == entries.end()) {
    error = "unknown local id '" + std::string(id) + "'";
    return false;
  }
  const Entry& e = it->second;
  if (wantObject) {
    if (!e.isObject) {
      error = "'" + std::string(id) + "' names a component, not an object";
      return false;
    }
    // During validation the entries carry no object, so a correct object reference gives an empty
    // Ref and still counts as success.
    out = e.object ? Ref<Object>(e.object->weak_from_this(), e.object) : Ref<Object>();
    return true;
  }
  auto toRef = [](Component* c) { return Ref<Object>(c->weak_from_this(), c); };
  if (!e.isObject) {
    if (!accept(e.component)) {
      error = "'" + std::string(id) + "' is not a " + std::string(wantedName);
      return false;
    }
    out = toRef(e.component);
    return true;
  }
  for (Component* c : e.components)
    if (accept(c)) {
      out = toRef(c);
      return true;
    }
  error = "object '" + std::string(id) + "' has no component of type " + std::string(wantedName);
  return false;
}

// For an object's id the first component whose type has the method wins; a component's id leaves a
// single candidate. Components without type info are passed over, not treated as errors.
bool LocalIds::ResolveMethodTarget(std::string_view id, std::string_view method, Ref<Component>& out,
                                   const MethodInfo*& info, std::string& error) {
  auto it = entries.find(std::string(id));
  if (it == entries.end()) {
    error = "unknown local id '" + std::string(id) + "'";
    return false;
  }
  const Entry& e = it->second;
  std::vector<Component*> candidates = e.isObject ? e.components : std::vector<Component*>{e.component};
  for (Component* c : candidates) {
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (m) {
      out = Ref<Component>(c->weak_from_this(), c);
      info = m;
      return true;
    }
  }
  // Built with append: GCC 12 misreports the operator+ chain here (-Wrestrict).
  error.assign("'").append(id).append("' has no registered method '").append(method).append("'");
  return false;
}

}  // namespace TemplatesDetail

namespace {

using TemplatesDetail::LocalIds;

// The length must match exactly. Values go straight to out, so callers pass the address of a
// vector's first member and rely on the others following it. On failure the elements before the
// bad one have already been written.
bool ReadVec(const Json& j, float* out, size_t n, ReadContext& ctx) {
  if (!j.is_array() || j.size() != n) return ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      ReadScope s(ctx, i);
      return ctx.Fail("expected a number");
    }
    if (!Detail::ReadFloat(j[i], out[i])) {
      ReadScope s(ctx, i);
      return ctx.Fail("number out of the range of a float");
    }
  }
  return true;
}

// Keys left out keep the PoseSpec defaults, so a transform with just a position leaves rotation
// and scale untouched. Rotation and scale are accepted in both forms, the other keys only in the
// form that rect selects: "pivot" inside a transform ends as an unknown key.
bool CompilePose(const Json& j, bool rect, Template::PoseSpec& pose, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected an object");
  pose.rect = rect;
  for (auto it = j.begin(); it != j.end(); ++it) {
    ReadScope s(ctx, it.key());
    const std::string& k = it.key();
    const Json& v = it.value();
    bool ok;
    if (k == "rotation") {
      Vector3 e;
      ok = ReadVec(v, &e.x, 3, ctx);
      // The document gives three Euler angles; only the quaternion made from them is kept.
      if (ok) pose.rotation = Quat::Euler(e);
    } else if (k == "scale") {
      ok = ReadVec(v, &pose.scale.x, 3, ctx);
    } else if (!rect && k == "position") {
      ok = ReadVec(v, &pose.position.x, 3, ctx);
    } else if (rect && k == "anchorMin") {
      ok = ReadVec(v, &pose.anchorMin.x, 2, ctx);
    } else if (rect && k == "anchorMax") {
      ok = ReadVec(v, &pose.anchorMax.x, 2, ctx);
    } else if (rect && k == "pivot") {
      ok = ReadVec(v, &pose.pivot.x, 2, ctx);
    } else if (rect && k == "anchoredPosition") {
      ok = ReadVec(v, &pose.anchoredPosition.x, 2, ctx);
    } else if (rect && k == "sizeDelta") {
      ok = ReadVec(v, &pose.sizeDelta.x, 2, ctx);
    } else {
      ok = ctx.Fail("unknown key of a " + std::string(rect ? "rectTransform" : "transform"));
    }
    if (!ok) return false;
  }
  return true;
}

// One set serves the whole document, so objects and components of all roots share a single id
// space. Refusing an empty string lets an empty id in a spec mean that none was given.
bool ClaimId(const std::string& id, std::unordered_set<std::string>& ids, ReadContext& ctx) {
  if (id.empty()) return ctx.Fail("a local id must not be empty");
  if (!ids.insert(id).second) return ctx.Fail("duplicate local id '" + id + "'");
  return true;
}

bool CompileComponent(const Json& j, Template::ComponentSpec& spec, std::unordered_set<std::string>& ids,
                      ReadContext& ctx) {
  // Taken before any scope below is opened, so it names the component itself; Parse rebuilds this
  // path when it reads the fields.
  spec.path = ctx.Path();
  if (!j.is_object()) return ctx.Fail("expected a component object {\"type\", \"fields\"}");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // The steps below look keys up by name, so without this pass a misspelt key would go
    // unnoticed.
    if (k != "type" && k != "id" && k != "enabled" && k != "fields") {
      ReadScope s(ctx, k);
      return ctx.Fail("unknown key of a component");
    }
  }
  {
    ReadScope s(ctx, "type");
    if (!j.contains("type") || !j["type"].is_string()) return ctx.Fail("expected a component type name");
    const std::string& name = j["type"].get_ref<const std::string&>();
    spec.type = TypeRegistry::Instance().Find(name);
    if (!spec.type) return ctx.Fail("unknown type '" + name + "'");
    if (spec.type->kind != TypeKind::Component) return ctx.Fail("type " + spec.type->fullName + " is not a component");
    // RegisterScratch calls the factory without testing it, so a type lacking one has to be
    // refused here.
    if (!spec.type->factory) return ctx.Fail("type " + spec.type->fullName + " cannot be created from data");
  }
  if (j.contains("id")) {
    ReadScope s(ctx, "id");
    if (!j["id"].is_string()) return ctx.Fail("expected a string");
    spec.id = j["id"].get<std::string>();
    if (!ClaimId(spec.id, ids, ctx)) return false;
  }
  if (j.contains("enabled")) {
    ReadScope s(ctx, "enabled");
    if (!j["enabled"].is_boolean()) return ctx.Fail("expected true or false");
    spec.enabled = j["enabled"].get<bool>();
  }
  if (j.contains("fields")) {
    ReadScope s(ctx, "fields");
    const Json& fields = j["fields"];
    if (!fields.is_object()) return ctx.Fail("expected an object of fields");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const auto* bound = spec.type->FindField(it.key());
      if (!bound) {
        ReadScope f(ctx, it.key());
        return ctx.Fail("unknown field '" + it.key() + "' of " + spec.type->fullName);
      }
      // The spec keeps the address of the value, not a copy, so j must belong to the document the
      // template owns.
      spec.fields.push_back(Template::FieldSpec{bound->field, bound->owner, &it.value()});
    }
    // Declaration order, whatever the file's order, so fields always apply the same way.
    const auto& all = spec.type->AllFields();
    // Rank is the index in AllFields. If a type declares a, b, c and the document lists c before
    // a, the ranks are 2 and 0, and the sort puts a first.
    auto rank = [&](const FieldInfo* f) {
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i].field == f) return i;
      return all.size();
    };
    std::stable_sort(spec.fields.begin(), spec.fields.end(),
                     [&](const auto& a, const auto& b) { return rank(a.field) < rank(b.field); });
  }
  return true;
}

// Missing keys keep the NodeSpec defaults, so an empty object compiles to an active node called
// "New Object" on layer 0. The recursion goes as deep as the document, which Parse has bounded
// beforehand.
bool CompileNode(const Json& j, Template::NodeSpec& node, std::unordered_set<std::string>& ids, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected an object tree");
  bool havePose = false;
  // The loop may reach "children" before "id". Claiming the id here makes a clash between parent
  // and child show up at the child.
  if (auto id = j.find("id"); id != j.end()) {
    ReadScope s(ctx, "id");
    if (!id->is_string()) return ctx.Fail("expected a string");
    node.id = id->get<std::string>();
    if (!ClaimId(node.id, ids, ctx)) return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    ReadScope s(ctx, k);
    if (k == "name") {
      if (!v.is_string()) return ctx.Fail("expected a string");
      node.name = v.get<std::string>();
    } else if (k == "id") {
      // claimed before the loop, so an object's id comes before its children's
    } else if (k == "active") {
      if (!v.is_boolean()) return ctx.Fail("expected true or false");
      node.active = v.get<bool>();
    } else if (k == "tag") {
      if (!v.is_string()) return ctx.Fail("expected a string");
      node.tag = v.get<std::string>();
    } else if (k == "layer") {
      // The range is tested on 64 bits because the int read below would narrow: 4294967297 is
      // refused here instead of turning into layer 1.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
        return ctx.Fail("expected a layer 0..31");
      node.layer = v.get<int>();
    } else if (k == "transform" || k == "rectTransform") {
      // Both keys fill the same PoseSpec, so accepting the two together would mix their values.
      if (havePose) return ctx.Fail("an object has either a transform or a rectTransform");
      havePose = true;
      if (!CompilePose(v, k == "rectTransform", node.pose, ctx)) return false;
    } else if (k == "components") {
      if (!v.is_array()) return ctx.Fail("expected a list of components");
      node.components.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        ReadScope c(ctx, i);
        if (!CompileComponent(v[i], node.components[i], ids, ctx)) return false;
      }
    } else if (k == "children") {
      if (!v.is_array()) return ctx.Fail("expected a list of objects");
      node.children.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        ReadScope c(ctx, i);
        if (!CompileNode(v[i], node.children[i], ids, ctx)) return false;
      }
    } else {
      return ctx.Fail("unknown key of an object");
    }
  }
  return true;
}

// Validation run: every field is read into a scratch instance of its component, so kinds,
// references and assets are all checked once, at load.
struct Scratch {
  // Owns the scratch instances; the id table and the list below hold raw pointers. weak_from_this
  // in LocalIds also needs a live shared owner to give a usable reference.
  std::vector<std::shared_ptr<Object>> keep;
  // Transforms are absent here: CompilePose has already checked their values.
  std::vector<std::pair<const Template::ComponentSpec*, Component*>> components;
};

// Makes the transform and components of a node, then those of its children, and enters their ids
// without reading any field. A field can therefore refer to something that comes later in the
// document.
void RegisterScratch(const Template::NodeSpec& node, LocalIds& ids, Scratch& scratch) {
  std::shared_ptr<Transform> transform = node.pose.rect
                                             ? std::static_pointer_cast<Transform>(std::make_shared<RectTransform>())
                                             : std::make_shared<Transform>();
  scratch.keep.push_back(transform);
  LocalIds::Entry objectEntry;
  objectEntry.components.push_back(transform.get());
  for (const auto& spec : node.components) {
    auto created = std::static_pointer_cast<Component>(spec.type->factory());
    scratch.keep.push_back(created);
    objectEntry.components.push_back(created.get());
    // Keeping the spec's address is sound because the node tree is complete by now and its vectors
    // no longer grow.
    scratch.components.emplace_back(&spec, created.get());
    if (!spec.id.empty()) {
      LocalIds::Entry e;
      e.isObject = false;
      e.component = created.get();
      ids.entries[spec.id] = e;
    }
  }
  // The entry is stored as a copy, so this waits until its component list is full.
  if (!node.id.empty()) ids.entries[node.id] = objectEntry;
  for (const auto& child : node.children) RegisterScratch(child, ids, scratch);
}

// Pushes the segments of a stored JSON path ("/children/0/components/1") onto ctx.
void PushPath(ReadContext& ctx, const std::string& path, int& pushed) {
  // Skips the leading slash. The path "/children/0/components/1" gives four segments, and an empty
  // path gives none.
  size_t pos = 1;
  while (pos < path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string segment;
    for (size_t i = pos; i < next; ++i) {
      // Undoes JSON Pointer escaping, where ~1 stands for a slash and ~0 for a tilde: "a~1b"
      // becomes "a/b".
      if (path[i] == '~' && i + 1 < next) {
        segment += path[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        segment += path[i];
      }
    }
    ctx.Push(segment);
    ++pushed;
    pos = next + 1;
  }
}

}  // namespace

// Out of line because destroying doc_ needs the complete Json type.
Template::Template() = default;
Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(const Json& json, const std::string& file, std::string& error) {
  // Has to come first, since the copy and the compile below both recurse through the document.
  if (JsonNestedDeeperThan(json, kMaxDepth)) {
    error = file + ": nested deeper than " + std::to_string(kMaxDepth) + " levels of objects and lists";
    return nullptr;
  }
  auto result = std::make_shared<Template>();
  // Everything below compiles from this copy, so the caller's json may go away afterwards. Being
  // held by pointer, it keeps its address for the specs.
  result->doc_ = std::make_unique<const Json>(json);
  result->file_ = file;
  ReadContext ctx(file);
  std::unordered_set<std::string> ids;
  const Json& doc = *result->doc_;
  if (doc.is_array()) {
    result->isScene_ = true;
    result->roots_.resize(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
      ReadScope s(ctx, i);
      if (!CompileNode(doc[i], result->roots_[i], ids, ctx)) break;
    }
  } else if (doc.is_object()) {
    result->roots_.resize(1);
    // The result can be dropped because a failure stays recorded in ctx, which is tested next.
    CompileNode(doc, result->roots_[0], ids, ctx);
  } else {
    ctx.Fail("expected an object tree or a list of root objects");
  }
  // A failed compile can leave specs with a null type, which RegisterScratch would dereference.
  if (!ctx.HasError()) {
    LocalIds table;
    Scratch scratch;
    // All roots are entered before the first field is read, so roots of a scene can refer to each
    // other.
    for (const auto& root : result->roots_) RegisterScratch(root, table, scratch);
    ctx.ids = &table;
    for (const auto& [spec, component] : scratch.components) {
      int pushed = 0;
      // Compiling has left ctx at the document root, so the component's path is put back for error
      // texts. Four segments plus "fields" make five pushes, matched by five pops below, also
      // after a failed read.
      PushPath(ctx, spec->path, pushed);
      ctx.Push("fields");
      for (const auto& f : spec->fields) {
        ReadScope s(ctx, f.field->name);
        // Only success counts here: the value lands in a scratch component and is discarded, while
        // the spec keeps pointing at the JSON.
        if (!f.field->read(f.owner->self(component), *f.value, ctx)) break;
      }
      ctx.Pop();
      for (int i = 0; i < pushed; ++i) ctx.Pop();
      if (ctx.HasError()) break;
    }
  }
  if (ctx.HasError()) {
    error = ctx.Error();
    return nullptr;
  }
  // An empty scene list is valid but has no root to take a name from.
  if (!result->roots_.empty()) result->SetName(result->roots_.front().name);
  return result;
}

std::shared_ptr<Template> Template::Load(std::string_view path) { return Assets::Load<Template>(path); }

}  // namespace Engine
