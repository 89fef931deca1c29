/*
 * Reads the embedded JSON into per-sheet rows and serves them type-erased to the casting templates
 * in the header. Init binds a serializer and must come before DeserializeData, which rebuilds the
 * map from row type to sheet name and then replaces the rows. A lookup by type goes through that
 * map to a sheet name, then to the rows. Each row's recorded type is checked before its untyped
 * pointer is handed out, since the templates cast without a test.
 */
#include "kel/sheet/rsd_asset.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/registry/type_registry.hpp"

namespace Kel::Sheet {

using Engine::Format;
using Engine::Log;

bool RSDAsset::Init(Engine::Ref<Engine::Component> parent, std::shared_ptr<IRSDSerializer> serializer) {
  parent_ = std::move(parent);
  serializer_ = std::move(serializer);
  if (!serializer_) {
    Log::Info("[RSDAsset] Init : Initializing default RSD serializer 'RSDSerializerDefaultLit'");
    serializer_ = std::make_shared<RSDSerializerDefaultLit>();
  }
  // With no embedded text this gives false, though the asset is bound by then and a later
  // DeserializeData can still fill it.
  return DeserializeData(_cachedJsonData);
}

bool RSDAsset::DeserializeData(std::string_view data) {
  if (data.empty()) return false;
  if (!serializer_) {
    Log::Warning("[RSDAsset] DeserializeData : _serialized is null");
    return false;
  }
  sheetTypeLookup_.clear();
  for (const auto& desc : _sheets) {
    const RSDRowInfo* info = RSDRowTypes::Resolve(desc.TargetClass());
    if (!info) {
      Log::Error("Error    " + desc.SheetName() + " " + desc.TargetClass());
      // Only the lookup by type is lost here; the description still goes to the serializer below.
      continue;
    }
    // try_emplace keeps the first sheet when two share a row type, so lookups by type find the
    // earlier description.
    sheetTypeLookup_.try_emplace(info->cppType, desc.SheetName());
  }
  RSDData read;
  std::string error;
  // Reads into a local first, so a failed read leaves cachedData_ as it was.
  if (!serializer_->Deserialize(_sheets, data, read, error)) {
    Log::Error("[RSDAsset] DeserializeData : " + error + "; the rows stay as they were");
    return false;
  }
  cachedData_ = std::move(read);
  return true;
}

bool RSDAsset::IsRowOf(const RSDRow& row, std::type_index type, std::string_view operation,
                       std::string_view sheet) const {
  if (row.type && row.type->cppType == type) return true;
  Log::Error(Format("[RSDAsset] {0} : rows of '{1}' are {2}, not {3}", operation, sheet,
                    row.type ? row.type->FullName() : std::string("untyped"),
                    Engine::TypeRegistry::Instance().NameOf(type)));
  return false;
}

std::vector<std::shared_ptr<void>> RSDAsset::SheetRows(std::string_view sheetName, std::type_index type,
                                                       std::string_view operation) const {
  if (!cachedData_) return {};
  auto it = cachedData_->find(std::string(sheetName));
  if (it == cachedData_->end()) {
    Log::Error(Format("[RSDAsset] GetSheet : Cannot to find '{0}' in cached data ...", sheetName));
    return {};
  }
  std::vector<std::shared_ptr<void>> rows;
  rows.reserve(it->second.Count());
  for (const auto& [id, row] : it->second.Rows()) {
    // One row of another type empties the whole answer, not just that entry.
    if (!IsRowOf(row, type, operation, sheetName)) return {};
    rows.push_back(row.data);
  }
  return rows;
}

// The pointer leads into sheetTypeLookup_ and holds until the next DeserializeData clears it.
const std::string* RSDAsset::SheetOf(std::type_index type, std::string_view operation) const {
  auto it = sheetTypeLookup_.find(type);
  if (it != sheetTypeLookup_.end()) return &it->second;
  Log::Error(Format("[RSDAsset] {0} : no type '{1}' in cached data ...", operation,
                    Engine::TypeRegistry::Instance().NameOf(type)));
  return nullptr;
}

// Uses cachedData_ unchecked, so callers must first make sure rows were read, as both GetFromSheet
// overloads by id do.
std::shared_ptr<void> RSDAsset::RowById(std::string_view sheetName, std::string_view id, std::type_index type,
                                        bool appendTypeName) const {
  const std::string suffix = appendTypeName ? Engine::TypeRegistry::Instance().NameOf(type) : std::string();
  auto it = cachedData_->find(std::string(sheetName));
  if (it == cachedData_->end()) {
    Log::Warning(Format("[RSDAsset] GetFromSheet : Cannot to find '{0}' in cached data ...", sheetName) + suffix);
    return nullptr;
  }
  const RSDRow* row = it->second.Find(id);
  if (!row) {
    Log::Warning(Format("[RSDAsset] GetFromSheet : Cannot to find '{0}' in 'sheet' ...", id) + suffix);
    return nullptr;
  }
  if (!IsRowOf(*row, type, "GetFromSheet", sheetName)) return nullptr;
  return row->data;
}

std::vector<std::string> RSDAsset::FieldNamesOf(std::type_index type) const {
  for (const auto& desc : _sheets) {
    const RSDRowInfo* info = RSDRowTypes::Resolve(desc.TargetClass());
    if (info && info->cppType == type) return desc.FieldNames();
  }
  return {};
}

}  // namespace Kel::Sheet
