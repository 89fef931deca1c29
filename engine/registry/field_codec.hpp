#pragma once
// Reading, writing and cloning of each field kind. Included by type_registry.hpp.
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/registry/type_ref.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

// A reference from data to an asset by path or address, resolved through Engine::Assets when the
// data is read. Holding it keeps the asset in use.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string address, std::shared_ptr<T> asset) : address_(std::move(address)), asset_(std::move(asset)) {}
  const std::string& Address() const { return address_; }
  T* Get() const { return asset_.get(); }
  const std::shared_ptr<T>& Shared() const { return asset_; }
  T* operator->() const { return asset_.get(); }
  explicit operator bool() const { return asset_ != nullptr; }

 private:
  std::string address_;
  std::shared_ptr<T> asset_;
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

}  // namespace Engine

#include "engine/registry/template_event.hpp"
