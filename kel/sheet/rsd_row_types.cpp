/*
 * Keeps one RSDRowInfo per C++ type for the whole process: Open creates or refreshes it, and a
 * name is turned into a C++ type by the type registry before this table is asked.
 */
#include "kel/sheet/rsd_row_types.hpp"

#include <unordered_map>

namespace Kel::Sheet {
namespace {

std::unordered_map<std::type_index, std::unique_ptr<RSDRowInfo>>& Table() {
  static std::unordered_map<std::type_index, std::unique_ptr<RSDRowInfo>> table;
  return table;
}

}  // namespace

RSDRowInfo& RSDRowTypes::Open(std::type_index type, const Engine::TypeInfo& info,
                              std::function<std::shared_ptr<void>()> create) {
  auto& slot = Table()[type];
  // An existing record is kept with its members, and its address survives a rehash of the map, so
  // builders and rows can point to it.
  if (!slot) slot = std::make_unique<RSDRowInfo>();
  slot->type = &info;
  slot->cppType = type;
  slot->create = std::move(create);
  return *slot;
}

const RSDRowInfo* RSDRowTypes::Find(std::type_index type) {
  auto it = Table().find(type);
  return it == Table().end() ? nullptr : it->second.get();
}

const RSDRowInfo* RSDRowTypes::Resolve(std::string_view name) {
  const Engine::TypeInfo* info = Engine::TypeRegistry::Instance().Find(name);
  return info ? Find(info->cppType) : nullptr;
}

}  // namespace Kel::Sheet
