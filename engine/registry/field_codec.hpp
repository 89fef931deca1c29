#pragma once
// Reading, writing and cloning of each field kind, and the contexts of a read, a write and a
// clone. Included by type_builder.hpp and by the template code that reads and writes fields.
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/assets/asset_ref.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/registry/type_ref.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

// Looks up local ids ("id" keys) of the template being read. Objects and components are found
// by id; a component wanted from an object id is the object's first component of the wanted type.
class ILocalIdResolver {
 public:
  virtual ~ILocalIdResolver() = default;
  virtual bool Resolve(std::string_view id, bool wantObject, bool (*accept)(Object*), std::string_view wantedName,
                       Ref<Object>& out, std::string& error) = 0;
  // The component under `id` (or, for an object id, its first component) that declares `method`.
  virtual bool ResolveMethodTarget(std::string_view id, std::string_view method, Ref<Component>& out,
                                   const MethodInfo*& info, std::string& error) = 0;
};

// State of one read from data: the file and JSON path for error texts, and the local ids in scope.
// The first failure is kept; later ones are ignored so the message names the first fault.
class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}

  void Push(std::string_view key) { path_.emplace_back(key); }
  void Push(size_t index) { path_.emplace_back(std::to_string(index)); }
  void Pop() { path_.pop_back(); }
  // Records "file: /json/path: message"; always returns false.
  bool Fail(std::string_view message);
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& File() const { return file_; }
  std::string Path() const;

  ILocalIdResolver* ids = nullptr;

  // Loads an asset referenced from data (quietly; the caller reports the error with its path).
  std::shared_ptr<Object> LoadAsset(std::type_index type, std::string_view address, std::string& error);

 private:
  std::string file_;
  std::vector<std::string> path_;
  std::string error_;
};

class ReadScope {
 public:
  ReadScope(ReadContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.Push(key); }
  ReadScope(ReadContext& ctx, size_t index) : ctx_(ctx) { ctx_.Push(index); }
  ~ReadScope() { ctx_.Pop(); }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  ReadContext& ctx_;
};

// Writing to data: local ids for the objects and components a field refers to. An empty id means
// the target lies outside what is being written; the reference is written as null.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual std::string IdFor(const Object* target) = 0;
};

// Cloning: maps an original object or component to its copy; null when it lies outside the copy.
class CloneContext {
 public:
  virtual ~CloneContext() = default;
  virtual Object* CopyOf(const Object* original) const = 0;
};

template <class T>
struct FieldCodec;

namespace Detail {
// A JSON number as a float; false when it lies outside the float range (the conversion would be
// undefined). Infinities (JSON cannot hold them, but a document built in code can) pass.
inline bool ReadFloat(const Json& j, float& out) {
  const double d = j.get<double>();
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}
inline bool ReadFloatArray(const Json& j, float* out, size_t count, ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != count)
    return ctx.Fail(std::string("expected ") + what + " (an array of " + std::to_string(count) + " numbers)");
  for (size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) {
      ReadScope scope(ctx, i);
      return ctx.Fail("expected a number");
    }
    if (!ReadFloat(j[i], out[i])) {
      ReadScope scope(ctx, i);
      return ctx.Fail("number out of the range of a float");
    }
  }
  return true;
}
inline OrderedJson WriteFloatArray(const float* v, size_t count) {
  OrderedJson out = OrderedJson::array();
  for (size_t i = 0; i < count; ++i) out.push_back(v[i]);
  return out;
}
}  // namespace Detail

template <>
struct FieldCodec<int> {
  static constexpr FieldKind kKind = FieldKind::Int;
  static bool Read(const Json& j, int& out, ReadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("expected an integer");
    const auto v = j.is_number_unsigned() ? static_cast<long double>(j.get<uint64_t>()) : static_cast<long double>(j.get<int64_t>());
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return ctx.Fail("integer out of range");
    out = static_cast<int>(j.get<int64_t>());
    return true;
  }
  static OrderedJson Write(int v, WriteContext&) { return v; }
  static void Copy(int src, int& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<int64_t> {
  static constexpr FieldKind kKind = FieldKind::Int64;
  static bool Read(const Json& j, int64_t& out, ReadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("expected an integer");
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return ctx.Fail("integer out of range");
    out = j.get<int64_t>();
    return true;
  }
  static OrderedJson Write(int64_t v, WriteContext&) { return v; }
  static void Copy(int64_t src, int64_t& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<float> {
  static constexpr FieldKind kKind = FieldKind::Float;
  static bool Read(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    if (!Detail::ReadFloat(j, out)) return ctx.Fail("number out of the range of a float");
    return true;
  }
  static OrderedJson Write(float v, WriteContext&) { return v; }
  static void Copy(float src, float& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<double> {
  static constexpr FieldKind kKind = FieldKind::Double;
  static bool Read(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    out = j.get<double>();
    return true;
  }
  static OrderedJson Write(double v, WriteContext&) { return v; }
  static void Copy(double src, double& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> {
  static constexpr FieldKind kKind = FieldKind::Bool;
  static bool Read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false");
    out = j.get<bool>();
    return true;
  }
  static OrderedJson Write(bool v, WriteContext&) { return v; }
  static void Copy(bool src, bool& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr FieldKind kKind = FieldKind::String;
  static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string");
    out = j.get_ref<const std::string&>();
    return true;
  }
  static OrderedJson Write(const std::string& v, WriteContext&) { return v; }
  static void Copy(const std::string& src, std::string& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<Vector2> {
  static constexpr FieldKind kKind = FieldKind::Vector2;
  static bool Read(const Json& j, Vector2& out, ReadContext& ctx) { return Detail::ReadFloatArray(j, &out.x, 2, ctx, "a Vector2"); }
  static OrderedJson Write(const Vector2& v, WriteContext&) { return Detail::WriteFloatArray(&v.x, 2); }
  static void Copy(const Vector2& src, Vector2& dst, CloneContext&) { dst = src; }
};
template <>
struct FieldCodec<Vector3> {
  static constexpr FieldKind kKind = FieldKind::Vector3;
  static bool Read(const Json& j, Vector3& out, ReadContext& ctx) { return Detail::ReadFloatArray(j, &out.x, 3, ctx, "a Vector3"); }
  static OrderedJson Write(const Vector3& v, WriteContext&) { return Detail::WriteFloatArray(&v.x, 3); }
  static void Copy(const Vector3& src, Vector3& dst, CloneContext&) { dst = src; }
};
// Also the storage of colours (RGBA) until the engine has a colour type of its own.
template <>
struct FieldCodec<Vector4> {
  static constexpr FieldKind kKind = FieldKind::Vector4;
  static bool Read(const Json& j, Vector4& out, ReadContext& ctx) { return Detail::ReadFloatArray(j, &out.x, 4, ctx, "a Vector4"); }
  static OrderedJson Write(const Vector4& v, WriteContext&) { return Detail::WriteFloatArray(&v.x, 4); }
  static void Copy(const Vector4& src, Vector4& dst, CloneContext&) { dst = src; }
};
// RGBA as an array of four numbers, or an HTML colour string ("#RRGGBB", "#RRGGBBAA" and the
// short forms). Written as the array, which keeps every value exactly.
template <>
struct FieldCodec<Color> {
  static constexpr FieldKind kKind = FieldKind::Color;
  static bool Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
      Color parsed;
      if (!ColorUtility::TryParseHtmlString(j.get_ref<const std::string&>(), parsed))
        return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", not '" + j.get<std::string>() + "'");
      out = parsed;
      return true;
    }
    float rgba[4];
    if (!Detail::ReadFloatArray(j, rgba, 4, ctx, "a colour (RGBA)")) return false;
    out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
  }
  static OrderedJson Write(const Color& c, WriteContext&) {
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    return Detail::WriteFloatArray(rgba, 4);
  }
  static void Copy(const Color& src, Color& dst, CloneContext&) { dst = src; }
};

// Data holds rotations as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
  static constexpr FieldKind kKind = FieldKind::Quaternion;
  static bool Read(const Json& j, Quaternion& out, ReadContext& ctx) {
    Vector3 euler;
    if (!Detail::ReadFloatArray(j, &euler.x, 3, ctx, "Euler angles")) return false;
    out = Quat::Euler(euler);
    return true;
  }
  static OrderedJson Write(const Quaternion& q, WriteContext&) {
    Vector3 e = Quat::EulerAngles(q);
    return Detail::WriteFloatArray(&e.x, 3);
  }
  static void Copy(const Quaternion& src, Quaternion& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<TypeRef> {
  static constexpr FieldKind kKind = FieldKind::TypeRef;
  static bool Read(const Json& j, TypeRef& out, ReadContext& ctx) {
    if (j.is_null()) {
      out = TypeRef();
      return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a type name");
    out = TypeRef(j.get<std::string>());
    return true;
  }
  static OrderedJson Write(const TypeRef& v, WriteContext&) { return v.IsEmpty() ? OrderedJson() : OrderedJson(v.Name()); }
  static void Copy(const TypeRef& src, TypeRef& dst, CloneContext&) { dst = src; }
};

template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> {
  static constexpr FieldKind kKind = FieldKind::Enum;
  static bool Read(const Json& j, E& out, ReadContext& ctx) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(E));
    if (!info) return ctx.Fail("enum type is not registered");
    if (!j.is_string()) return ctx.Fail("expected a name of enum " + info->fullName);
    const int64_t* value = info->ValueOf(j.get_ref<const std::string&>());
    if (!value) return ctx.Fail("unknown value '" + j.get<std::string>() + "' of enum " + info->fullName);
    out = static_cast<E>(*value);
    return true;
  }
  static OrderedJson Write(E v, WriteContext&) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(typeid(E));
    const std::string* name = info ? info->NameOf(static_cast<int64_t>(v)) : nullptr;
    if (name) return *name;
    return static_cast<int64_t>(v);
  }
  static void Copy(E src, E& dst, CloneContext&) { dst = src; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr FieldKind kKind = FieldKind::List;
  static bool Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list");
    std::vector<T> items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ReadScope scope(ctx, i);
      T item{};
      if (!FieldCodec<T>::Read(j[i], item, ctx)) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  }
  static OrderedJson Write(const std::vector<T>& v, WriteContext& ctx) {
    OrderedJson out = OrderedJson::array();
    for (const auto& item : v) out.push_back(FieldCodec<T>::Write(static_cast<const T&>(item), ctx));
    return out;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, CloneContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      dst = src;
    } else {
      dst.clear();
      dst.resize(src.size());
      for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], ctx);
    }
  }
};

// References to objects and components of the same template, by local id.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr bool kObject = std::is_same_v<T, SceneObject>;
  static constexpr FieldKind kKind = kObject ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  static bool Accept(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
  static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a local id (a string) or null");
    if (!ctx.ids) return ctx.Fail("references to objects are only allowed inside a template");
    Ref<Object> found;
    std::string error;
    if (!ctx.ids->Resolve(j.get_ref<const std::string&>(), kObject, &Accept, TypeRegistry::Instance().NameOf(typeid(T)), found,
                          error))
      return ctx.Fail(error);
    out = found.RawUnchecked() ? Ref<T>(found.Owner(), dynamic_cast<T*>(found.RawUnchecked())) : Ref<T>();
    return true;
  }
  static OrderedJson Write(const Ref<T>& v, WriteContext& ctx) {
    Object* target = v.IsAlive() ? v.ObjectUnchecked() : nullptr;
    if (!target) return nullptr;
    std::string id = ctx.IdFor(target);
    if (id.empty()) return nullptr;
    return id;
  }
  static void Copy(const Ref<T>& src, Ref<T>& dst, CloneContext& ctx) {
    Object* original = src.IsAlive() ? src.ObjectUnchecked() : nullptr;
    Object* copy = original ? ctx.CopyOf(original) : nullptr;
    if (!copy) {
      dst = src;
      return;
    }
    dst = Ref<T>(copy->weak_from_this(), dynamic_cast<T*>(copy));
  }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
  static constexpr FieldKind kKind = FieldKind::Asset;
  static bool Read(const Json& j, AssetRef<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out = AssetRef<T>();
      return true;
    }
    if (!j.is_string()) return ctx.Fail("expected an asset path or address (a string) or null");
    const auto& address = j.get_ref<const std::string&>();
    std::string error;
    auto loaded = ctx.LoadAsset(typeid(T), address, error);
    auto typed = std::dynamic_pointer_cast<T>(loaded);
    if (!typed) return ctx.Fail(error.empty() ? "asset '" + address + "' has another type" : error);
    out = AssetRef<T>(address, std::move(typed));
    return true;
  }
  static OrderedJson Write(const AssetRef<T>& v, WriteContext&) {
    if (v.Address().empty()) return nullptr;
    return v.Address();
  }
  static void Copy(const AssetRef<T>& src, AssetRef<T>& dst, CloneContext&) { dst = src; }
};

// An asset held directly by a component (sprites, textures). Read like AssetRef; written as the
// address the asset was loaded by, so assets made in code are written as null.
template <class T>
  requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<T>> {
  static constexpr FieldKind kKind = FieldKind::Asset;
  static bool Read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
    AssetRef<T> ref;
    if (!FieldCodec<AssetRef<T>>::Read(j, ref, ctx)) return false;
    out = ref.Shared();
    return true;
  }
  static OrderedJson Write(const std::shared_ptr<T>& v, WriteContext&) {
    if (!v || v->Address().empty()) return nullptr;
    return v->Address();
  }
  static void Copy(const std::shared_ptr<T>& src, std::shared_ptr<T>& dst, CloneContext&) { dst = src; }
};

// Plain records registered with their own field lists.
template <class T>
  requires(std::is_class_v<T> && !std::is_base_of_v<Object, T>)
struct FieldCodec<T> {
  static constexpr FieldKind kKind = FieldKind::Struct;
  static const TypeInfo* Info() { return TypeRegistry::Instance().Find(typeid(T)); }
  static bool Read(const Json& j, T& out, ReadContext& ctx) {
    const TypeInfo* info = Info();
    if (!info) return ctx.Fail("record type is not registered");
    if (!j.is_object()) return ctx.Fail("expected an object of " + info->fullName);
    for (auto it = j.begin(); it != j.end(); ++it) {
      ReadScope scope(ctx, it.key());
      const auto* bound = info->FindField(it.key());
      if (!bound) return ctx.Fail("unknown field '" + it.key() + "' of " + info->fullName);
      if (!bound->field->read(&out, it.value(), ctx)) return false;
    }
    return true;
  }
  static OrderedJson Write(const T& v, WriteContext& ctx) {
    OrderedJson out = OrderedJson::object();
    if (const TypeInfo* info = Info())
      for (const auto& bound : info->AllFields()) out[bound.field->name] = bound.field->write(&v, ctx);
    return out;
  }
  static void Copy(const T& src, T& dst, CloneContext& ctx) {
    const TypeInfo* info = Info();
    if (!info) {
      dst = src;
      return;
    }
    for (const auto& bound : info->AllFields()) bound.field->copy(&src, &dst, ctx);
  }
};

namespace TemplateEventCodec {
bool Read(const Json& j, std::vector<TemplateEventCall>& out, ReadContext& ctx);
OrderedJson Write(const std::vector<TemplateEventCall>& calls, WriteContext& ctx);
void Copy(const std::vector<TemplateEventCall>& src, std::vector<TemplateEventCall>& dst, CloneContext& ctx);
}  // namespace TemplateEventCodec

// Data form: a list of {"target": localId, "method": name, "arg": value}; "arg" only for methods
// that take one, its JSON kind matching the method's argument kind (object arguments are local ids).
template <class... Args>
struct FieldCodec<TemplateEvent<Args...>> {
  static constexpr FieldKind kKind = FieldKind::Event;
  static bool Read(const Json& j, TemplateEvent<Args...>& out, ReadContext& ctx) {
    return TemplateEventCodec::Read(j, out.calls_, ctx);
  }
  static OrderedJson Write(const TemplateEvent<Args...>& v, WriteContext& ctx) {
    return TemplateEventCodec::Write(v.calls_, ctx);
  }
  static void Copy(const TemplateEvent<Args...>& src, TemplateEvent<Args...>& dst, CloneContext& ctx) {
    TemplateEventCodec::Copy(src.calls_, dst.calls_, ctx);
  }
};

}  // namespace Engine
