/*
 * Builds a data asset from JSON in strict stages: the top-level keys are checked, the type is
 * resolved and tested, the registered factory makes the object, and its fields are read by name.
 * The first fault stops the load, copies the context's text to the caller's error and returns
 * null, so a half-filled object is never handed out.
 */
#include "engine/assets/data_asset.hpp"

#include "engine/registry/field_codec.hpp"

namespace Engine {

std::shared_ptr<DataAsset> DataAsset::FromJson(const Json& json, std::type_index wanted, const std::string& file,
                                               std::string& error) {
  auto& registry = TypeRegistry::Instance();
  ReadContext ctx(file);
  const TypeInfo* baseInfo = registry.Find<DataAsset>();
  const TypeInfo* wantedInfo = registry.Find(wanted);
  if (!json.is_object()) {
    ctx.Fail("expected a data asset object {\"type\", \"fields\"}");
    error = ctx.Error();
    return nullptr;
  }
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "type" && it.key() != "fields") {
      ReadScope scope(ctx, it.key());
      ctx.Fail("unknown key of a data asset");
      error = ctx.Error();
      return nullptr;
    }
  // Without a "type" key the wanted type itself is built. With one, the named type takes its place
  // and must still pass the check below.
  const TypeInfo* type = wantedInfo;
  if (json.contains("type")) {
    ReadScope scope(ctx, "type");
    const Json& name = json["type"];
    type = name.is_string() ? registry.Find(name.get_ref<const std::string&>()) : nullptr;
    if (!type) {
      ctx.Fail(name.is_string() ? "unknown type '" + name.get<std::string>() + "'" : "expected a type name");
      error = ctx.Error();
      return nullptr;
    }
  }
  // When the wanted type is not registered, wantedInfo is null and a named type need only be a
  // DataAsset. With no name either, type is null as well and the load fails here.
  if (!type || !baseInfo || !type->IsA(*baseInfo) || (wantedInfo && !type->IsA(*wantedInfo))) {
    ctx.Fail("the data asset's type is not " + (wantedInfo ? wantedInfo->fullName : std::string("a registered data asset")));
    error = ctx.Error();
    return nullptr;
  }
  if (!type->factory) {
    ctx.Fail("type " + type->fullName + " cannot be created from data");
    error = ctx.Error();
    return nullptr;
  }
  auto created = std::dynamic_pointer_cast<DataAsset>(type->factory());
  if (!created) {
    ctx.Fail("type " + type->fullName + " is not a data asset");
    error = ctx.Error();
    return nullptr;
  }
  if (json.contains("fields")) {
    ReadScope fieldsScope(ctx, "fields");
    const Json& fields = json["fields"];
    if (!fields.is_object()) {
      ctx.Fail("expected an object of fields");
      error = ctx.Error();
      return nullptr;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      ReadScope scope(ctx, it.key());
      const auto* bound = type->FindField(it.key());
      if (!bound) {
        ctx.Fail("unknown field '" + it.key() + "' of " + type->fullName);
        error = ctx.Error();
        return nullptr;
      }
      if (!bound->field->read(bound->owner->self(created.get()), it.value(), ctx)) {
        error = ctx.Error();
        return nullptr;
      }
    }
  }
  // The hook runs last, so an override finds both the name and the fields in place.
  created->SetName(type->shortName);
  created->OnAfterLoad();
  return created;
}

}  // namespace Engine
