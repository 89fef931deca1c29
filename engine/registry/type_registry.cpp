/*
 * Keeps the records of registered types and uses them to find, create, fill and call objects by
 * name. Open indexes a record by C++ type and by full name; lookups go from a name or an object to
 * its record and on through its bases. A found field or method is used together with the type that
 * declares it, since that type's self function converts the object pointer. Template event calls
 * are read, written, cloned and run here on top of the same method calls.
 */
#include "engine/registry/type_registry.hpp"

#include <algorithm>

#include "engine/assets/assets.hpp"
#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/field_codec.hpp"

namespace Engine {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Int64: return "int64";
    case FieldKind::Float: return "float";
    case FieldKind::Double: return "double";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Enum: return "enum";
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Vector4: return "Vector4";
    case FieldKind::Quaternion: return "Quaternion";
    case FieldKind::Color: return "Color";
    case FieldKind::List: return "list";
    case FieldKind::Asset: return "asset";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::Struct: return "record";
    case FieldKind::Event: return "event";
    case FieldKind::TypeRef: return "type reference";
  }
  return "?";
}

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Bool: return "bool";
    case ArgKind::Object: return "object";
  }
  return "?";
}

// The cases are positions in the MethodArg variant, so they must change together with the order of
// its alternatives. Position 0, the empty argument, falls to the default.
ArgKind KindOf(const MethodArg& arg) {
  switch (arg.index()) {
    case 1: return ArgKind::Int;
    case 2: return ArgKind::Float;
    case 3: return ArgKind::String;
    case 4: return ArgKind::Bool;
    case 5: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

// ReadContext

bool ReadContext::Fail(std::string_view message) {
  // The first failure wins, so an outer reader that fails in turn does not overwrite the more
  // exact inner message. The path is taken now, so the scopes leading to the bad value must still
  // be open.
  if (error_.empty()) {
    error_ = file_;
    error_ += ": ";
    error_ += Path();
    error_ += ": ";
    error_ += message;
  }
  return false;
}

// Joins the segments in the manner of a JSON Pointer. Escaping keeps a slash inside a key from
// looking like a separator: the segments a/b and x~ give /a~1b/x~0.
std::string ReadContext::Path() const {
  if (path_.empty()) return "/";
  std::string out;
  for (const auto& segment : path_) {
    out += '/';
    for (char c : segment) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

std::shared_ptr<Object> ReadContext::LoadAsset(std::type_index type, std::string_view address, std::string& error) {
  return Assets::LoadQuiet(type, address, error);
}

// EnumInfo

const std::string* EnumInfo::NameOf(int64_t value) const {
  // If several names share a value, the first listed is returned, while ValueOf accepts each of
  // them.
  for (const auto& [name, v] : values)
    if (v == value) return &name;
  return nullptr;
}

const int64_t* EnumInfo::ValueOf(std::string_view name) const {
  for (const auto& [n, v] : values)
    if (n == name) return &v;
  return nullptr;
}

// TypeInfo

std::vector<const TypeInfo*> TypeInfo::BaseInfos() const {
  std::vector<const TypeInfo*> out;
  for (const auto& b : bases)
    if (const TypeInfo* info = TypeRegistry::Instance().Find(b)) out.push_back(info);
  return out;
}

// Lists the fields of the bases first, then the type's own, and keeps the list until the registry
// version changes. A base with a and b and a derived type with b and c give a, b, c, where b is
// the derived entry in the base's place. The entries point into the records' field vectors, so do
// not hold the list across further registration.
const std::vector<TypeInfo::BoundField>& TypeInfo::AllFields() const {
  const uint64_t version = TypeRegistry::Instance().Version();
  if (allFieldsVersion == version) return allFieldsCache;
  std::vector<BoundField> out;
  std::vector<const TypeInfo*> seen;
  std::function<void(const TypeInfo&)> collect = [&](const TypeInfo& t) {
    // A base reached along two paths is collected once; a second visit could put its entry back
    // over one that a derived type has replaced.
    if (std::find(seen.begin(), seen.end(), &t) != seen.end()) return;
    seen.push_back(&t);
    for (const TypeInfo* base : t.BaseInfos()) collect(*base);
    for (const auto& f : t.fields) {
      // A field redeclared by a derived type replaces the base's entry in place.
      auto same = std::find_if(out.begin(), out.end(), [&](const BoundField& b) { return b.field->name == f.name; });
      if (same != out.end())
        *same = BoundField{&f, &t};
      else
        out.push_back(BoundField{&f, &t});
    }
  };
  collect(*this);
  allFieldsCache = std::move(out);
  allFieldsVersion = version;
  return allFieldsCache;
}

const TypeInfo::BoundField* TypeInfo::FindField(std::string_view name) const {
  for (const auto& bound : AllFields())
    if (bound.field->name == name) return &bound;
  return nullptr;
}

// Searches the type's own methods, then the bases depth-first in declared order; the first match
// wins, so a derived method hides a base's. owner is set to the type whose list held the method
// and stays untouched if there is none.
const MethodInfo* TypeInfo::FindMethod(std::string_view name, const TypeInfo** owner) const {
  for (const auto& m : methods)
    if (m.name == name) {
      if (owner) *owner = this;
      return &m;
    }
  for (const TypeInfo* base : BaseInfos())
    if (const MethodInfo* found = base->FindMethod(name, owner)) return found;
  return nullptr;
}

// A type counts as its own kin, and records are compared by address, as a C++ type has one record.
bool TypeInfo::IsA(const TypeInfo& other) const {
  if (this == &other) return true;
  for (const TypeInfo* base : BaseInfos())
    if (base->IsA(other)) return true;
  return false;
}

// TypeRegistry

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

// Returns the record of a C++ type, creating it if needed. Records sit on the heap behind
// unique_ptr, so references held by builders and pointers in the name index stay valid as the maps
// grow.
TypeInfo& TypeRegistry::Open(std::type_index type, std::string fullName) {
  auto it = types_.find(type);
  if (it != types_.end()) {
    if (it->second->fullName != fullName)
      Log::Error("Type " + it->second->fullName + " is registered again under another name (" + fullName + "); the first name stays.");
    return *it->second;
  }
  if (byFullName_.count(fullName)) {
    // Two C++ types under one name would make data ambiguous; the newcomer gets a private entry
    // that no name reaches.
    Log::Error("Type name " + fullName + " is already registered for another type.");
    auto info = std::make_unique<TypeInfo>();
    info->cppType = type;
    info->fullName = fullName + "#duplicate";
    TypeInfo& ref = *info;
    types_[type] = std::move(info);
    ++version_;
    return ref;
  }
  auto info = std::make_unique<TypeInfo>();
  info->cppType = type;
  info->fullName = fullName;
  // The short name is the part after the last dot: Game.Doors.Door gives Door. A name without a
  // dot is its own short name.
  auto dot = fullName.rfind('.');
  info->shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
  TypeInfo& ref = *info;
  byFullName_[fullName] = &ref;
  types_[type] = std::move(info);
  ++version_;
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  if (name.empty()) return nullptr;
  // A full name wins over short ones: with Door and Game.Door registered, Door finds the first and
  // is not ambiguous. Otherwise the scan must go on after a match, to notice a second one.
  auto it = byFullName_.find(std::string(name));
  if (it != byFullName_.end()) return it->second;
  const TypeInfo* found = nullptr;
  for (const auto& [full, info] : byFullName_) {
    if (info->shortName != name) continue;
    if (found) return nullptr;  // ambiguous short name: data must use the full name
    found = info;
  }
  return found;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = types_.find(type);
  return it == types_.end() ? nullptr : it->second.get();
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

std::string TypeRegistry::NameOf(std::type_index type) const {
  if (const TypeInfo* info = Find(type)) return info->fullName;
  if (type == typeid(SceneObject)) return "Engine.SceneObject";
  if (type == typeid(Transform)) return "Engine.Transform";
  if (type == typeid(RectTransform)) return "Engine.RectTransform";
  return "the referenced type";
}

std::shared_ptr<Object> TypeRegistry::Create(std::string_view name) const {
  const TypeInfo* info = Find(name);
  if (!info) {
    Log::Error("Unknown type '" + std::string(name) + "'.");
    return nullptr;
  }
  // The name is known here, but the type is abstract, not default-constructible, a struct, or
  // marked NoFactory.
  if (!info->factory) {
    Log::Error("Type " + info->fullName + " cannot be created from data.");
    return nullptr;
  }
  return info->factory();
}

bool TypeRegistry::ReadField(Object& object, std::string_view field, const Json& value, std::string& error) const {
  const TypeInfo* type = TypeOf(object);
  if (!type) {
    error = "type of the object is not registered";
    return false;
  }
  const auto* bound = type->FindField(field);
  if (!bound) {
    error = "unknown field '" + std::string(field) + "' of " + type->fullName;
    return false;
  }
  ReadContext ctx(type->fullName);
  ReadScope scope(ctx, field);
  // The field may come from a base, so the declaring type converts the pointer, not the object's
  // own type.
  if (!bound->field->read(bound->owner->self(&object), value, ctx)) {
    error = ctx.Error();
    return false;
  }
  return true;
}

// owner must be the type that FindMethod reported for method. The result tells whether the call
// was made, not whether it succeeded: a method that throws an exception logged here still yields
// true, and SendMessage counts it.
bool TypeRegistry::Call(Object& object, const TypeInfo& owner, const MethodInfo& method, const MethodArg& arg) {
  if (KindOf(arg) != method.arg) {
    Log::Error("Method " + owner.fullName + "." + method.name + " takes an argument of kind " + ArgKindName(method.arg) +
               ", not " + ArgKindName(KindOf(arg)) + ".");
    return false;
  }
  try {
    method.call(owner.self(&object), arg);
  } catch (const NullReferenceException&) {
    // Passed on to the caller instead of logged. This handler must stay ahead of the next one, as
    // handlers are tried in order.
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string(e.what()) + " (in " + owner.fullName + "." + method.name + ")");
  }
  return true;
}

bool TypeRegistry::Call(Object& object, std::string_view method, const MethodArg& arg) const {
  const TypeInfo* type = TypeOf(object);
  const TypeInfo* owner = nullptr;
  const MethodInfo* info = type ? type->FindMethod(method, &owner) : nullptr;
  if (!info) {
    Log::Error("No method '" + std::string(method) + "' is registered on " + (type ? type->fullName : std::string("the object's type")) + ".");
    return false;
  }
  return Call(object, *owner, *info, arg);
}

// TemplateEvent

void TemplateEventCalls::InvokeTemplateCalls() const {
  if (calls_.empty()) return;
  // A called method may change the template calls or destroy the component that owns this event,
  // and either would invalidate a loop over calls_.
  auto calls = calls_;
  for (const auto& call : calls) {
    // Held for the call: the method may destroy its own component at once.
    const auto target = call.target.Lock();
    if (!target) continue;  // a destroyed target drops out quietly, as a missing listener would
    TypeRegistry::Instance().Call(*target, call.method, call.arg);
  }
}

// Checks target, method and argument while loading, so that errors carry a path into the data.
// Entries gather in a local list that replaces out at the end, so a failed read leaves out
// unchanged. null means no calls.
bool TemplateEventCodec::Read(const Json& j, std::vector<TemplateEventCall>& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_array()) return ctx.Fail("expected a list of event calls");
  std::vector<TemplateEventCall> calls;
  for (size_t i = 0; i < j.size(); ++i) {
    ReadScope scope(ctx, i);
    const Json& c = j[i];
    if (!c.is_object()) return ctx.Fail("expected an event call {\"target\", \"method\", \"arg\"}");
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "target" && it.key() != "method" && it.key() != "arg") {
        ReadScope key(ctx, it.key());
        return ctx.Fail("unknown key of an event call");
      }
    if (!c.contains("target") || !c["target"].is_string()) {
      ReadScope key(ctx, "target");
      return ctx.Fail("expected the local id of the call's target");
    }
    if (!c.contains("method") || !c["method"].is_string()) {
      ReadScope key(ctx, "method");
      return ctx.Fail("expected a method name");
    }
    // Checked per entry, so an empty list is accepted outside a template too.
    if (!ctx.ids) return ctx.Fail("event calls are only allowed inside a template");
    TemplateEventCall call;
    call.method = c["method"].get<std::string>();
    const MethodInfo* method = nullptr;
    std::string error;
    if (!ctx.ids->ResolveMethodTarget(c["target"].get_ref<const std::string&>(), call.method, call.target, method, error)) {
      ReadScope key(ctx, "target");
      return ctx.Fail(error);
    }
    const bool hasArg = c.contains("arg");
    if (method->arg == ArgKind::None) {
      if (hasArg) {
        ReadScope key(ctx, "arg");
        return ctx.Fail("method '" + call.method + "' takes no argument");
      }
    } else {
      // Opened before the checks so that errors raised inside the codecs carry the arg segment as
      // well.
      ReadScope key(ctx, "arg");
      if (!hasArg) return ctx.Fail(std::string("method '") + call.method + "' needs an argument of kind " + ArgKindName(method->arg));
      const Json& a = c["arg"];
      switch (method->arg) {
        case ArgKind::Int: {
          int v = 0;
          if (!FieldCodec<int>::Read(a, v, ctx)) return false;
          // The variable's type picks the variant alternative, and TypeRegistry::Call later
          // compares that kind with the method's.
          call.arg = v;
          break;
        }
        case ArgKind::Float: {
          float v = 0;
          if (!FieldCodec<float>::Read(a, v, ctx)) return false;
          call.arg = v;
          break;
        }
        case ArgKind::String: {
          std::string v;
          if (!FieldCodec<std::string>::Read(a, v, ctx)) return false;
          call.arg = v;
          break;
        }
        case ArgKind::Bool: {
          bool v = false;
          if (!FieldCodec<bool>::Read(a, v, ctx)) return false;
          call.arg = v;
          break;
        }
        case ArgKind::Object: {
          Ref<Object> target;
          // null gives an empty reference, which is still an argument of kind Object and so passes
          // the kind check in Call.
          if (!a.is_null()) {
            if (!a.is_string()) return ctx.Fail("expected a local id (a string) or null");
            std::string objectError;
            static constexpr auto any = +[](Object*) { return true; };
            // The id is tried with the flag set, then cleared; if both attempts fail, the message
            // of the first is reported.
            if (!ctx.ids->Resolve(a.get_ref<const std::string&>(), true, any, "object", target, objectError) &&
                !ctx.ids->Resolve(a.get_ref<const std::string&>(), false, any, "object", target, error))
              return ctx.Fail(objectError);
          }
          call.arg = target;
          break;
        }
        case ArgKind::None: break;
      }
    }
    calls.push_back(std::move(call));
  }
  out = std::move(calls);
  return true;
}

OrderedJson TemplateEventCodec::Write(const std::vector<TemplateEventCall>& calls, WriteContext& ctx) {
  OrderedJson out = OrderedJson::array();
  for (const auto& call : calls) {
    Component* target = call.target.TryGet();
    std::string id = target ? ctx.IdFor(target) : std::string();
    if (id.empty()) continue;  // a call to something outside the written tree cannot be expressed
    OrderedJson c = OrderedJson::object();
    c["target"] = id;
    c["method"] = call.method;
    // An empty argument writes no arg key, since Read refuses one for a method that takes none.
    switch (KindOf(call.arg)) {
      case ArgKind::Int: c["arg"] = std::get<int>(call.arg); break;
      case ArgKind::Float: c["arg"] = std::get<float>(call.arg); break;
      case ArgKind::String: c["arg"] = std::get<std::string>(call.arg); break;
      case ArgKind::Bool: c["arg"] = std::get<bool>(call.arg); break;
      case ArgKind::Object: {
        const auto& ref = std::get<Ref<Object>>(call.arg);
        std::string argId = ref.IsAlive() ? ctx.IdFor(ref.ObjectUnchecked()) : std::string();
        // A dead object or one without an id becomes null, which Read takes back as an empty
        // reference. The call itself is kept, unlike one whose target has no id.
        c["arg"] = argId.empty() ? OrderedJson() : OrderedJson(argId);
        break;
      }
      case ArgKind::None: break;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// dst is emptied before src is read, so the two must be different vectors.
void TemplateEventCodec::Copy(const std::vector<TemplateEventCall>& src, std::vector<TemplateEventCall>& dst, CloneContext& ctx) {
  dst.clear();
  for (const auto& call : src) {
    TemplateEventCall copy = call;
    FieldCodec<Ref<Component>>::Copy(call.target, copy.target, ctx);
    // Other kinds hold plain values that the copy above already carries; an object reference goes
    // through its codec so that ctx can remap it.
    if (KindOf(call.arg) == ArgKind::Object) {
      Ref<Object> mapped;
      FieldCodec<Ref<Object>>::Copy(std::get<Ref<Object>>(call.arg), mapped, ctx);
      copy.arg = mapped;
    }
    dst.push_back(std::move(copy));
  }
}

}  // namespace Engine
