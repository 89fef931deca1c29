#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/data_asset.hpp"
#include "engine/core/component.hpp"
#include "kel/sheet/rsd_serializer.hpp"

namespace Kel::Sheet {

// A data asset that carries spreadsheet rows as one embedded JSON text and serves them as typed
// rows by sheet name, row type, id or position. Lookups never throw: a miss is one log line and an
// empty result.
class RSDAsset : public Engine::DataAsset {
 public:
  // Binds the asset and reads the embedded rows. Without a serializer the lenient
  // RSDSerializerDefaultLit is used. False (logged) when the rows could not be read.
  bool Init(Engine::Ref<Engine::Component> parent, std::shared_ptr<IRSDSerializer> serializer);

  // Reads `data` with the bound serializer and, on success, replaces the rows. On failure the
  // previous rows stay and the fault is logged.
  bool DeserializeData(std::string_view data);

  const std::string& CachedJsonData() const { return _cachedJsonData; }
  void SetCachedJsonData(std::string json) { _cachedJsonData = std::move(json); }
  const std::vector<RSDSheetDesc>& SheetDescriptions() const { return _sheets; }
  void SetSheetDescriptions(std::vector<RSDSheetDesc> sheets) { _sheets = std::move(sheets); }
  const std::string& ServerURL() const { return _serverURL; }
  const std::string& SpreadsheetId() const { return _spreadsheetId; }
  const Engine::Ref<Engine::Component>& Parent() const { return parent_; }
  bool HasData() const { return cachedData_.has_value(); }

  // The rows of a sheet in JSON order.
  template <class T>
  std::vector<std::shared_ptr<T>> GetSheet(std::string_view sheetName) const {
    return Cast<T>(SheetRows(sheetName, typeid(T), "GetSheet"));
  }
  // The rows of the first sheet whose row type is T.
  template <class T>
  std::vector<std::shared_ptr<T>> GetSheet() const {
    const std::string* sheet = SheetOf(typeid(T), "GetSheet");
    return sheet ? GetSheet<T>(*sheet) : std::vector<std::shared_ptr<T>>{};
  }
  // One list per sheet description, in description order.
  template <class T>
  std::vector<std::vector<std::shared_ptr<T>>> GetAllSheets() const {
    std::vector<std::vector<std::shared_ptr<T>>> all;
    all.reserve(_sheets.size());
    for (const auto& desc : _sheets) all.push_back(GetSheet<T>(desc.SheetName()));
    return all;
  }
  // Position `index` of the sheet of T; null out of range.
  template <class T>
  std::shared_ptr<T> GetFromSheet(int index) const {
    auto rows = GetSheet<T>();
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(index)];
  }
  // The row with `id` in the sheet of T.
  template <class T>
  std::shared_ptr<T> GetFromSheet(std::string_view id) const {
    if (!cachedData_) return nullptr;
    const std::string* sheet = SheetOf(typeid(T), "GetFromSheet");
    if (!sheet) return nullptr;
    return std::static_pointer_cast<T>(RowById(*sheet, id, typeid(T), true));
  }
  // The row with `id` in the named sheet.
  template <class T>
  std::shared_ptr<T> GetFromSheet(std::string_view sheetName, std::string_view id) const {
    if (!cachedData_) return nullptr;
    return std::static_pointer_cast<T>(RowById(sheetName, id, typeid(T), false));
  }
  // The column names of the first sheet whose row type is T.
  template <class T>
  std::vector<std::string> GetFieldNames() const {
    return FieldNamesOf(typeid(T));
  }

  // Asset data; public so the type registry can declare them (register_sheet_types.cpp).
  std::string _serverURL;
  std::string _spreadsheetId;
  std::string _idLookupFileName = "SheetIds";
  std::vector<RSDSheetDesc> _sheets;
  std::string _cachedJsonData;

 private:
  std::vector<std::shared_ptr<void>> SheetRows(std::string_view sheetName, std::type_index type,
                                               std::string_view operation) const;
  const std::string* SheetOf(std::type_index type, std::string_view operation) const;
  std::shared_ptr<void> RowById(std::string_view sheetName, std::string_view id, std::type_index type,
                                bool appendTypeName) const;
  std::vector<std::string> FieldNamesOf(std::type_index type) const;
  bool IsRowOf(const RSDRow& row, std::type_index type, std::string_view operation, std::string_view sheet) const;

  template <class T>
  static std::vector<std::shared_ptr<T>> Cast(std::vector<std::shared_ptr<void>> rows) {
    std::vector<std::shared_ptr<T>> typed;
    typed.reserve(rows.size());
    for (auto& row : rows) typed.push_back(std::static_pointer_cast<T>(std::move(row)));
    return typed;
  }

  std::optional<RSDData> cachedData_;
  std::unordered_map<std::type_index, std::string> sheetTypeLookup_;
  Engine::Ref<Engine::Component> parent_;
  std::shared_ptr<IRSDSerializer> serializer_;
};

// The first element for which the predicate holds; null when none does.
struct IListExtensionRSD {
  template <class T, class Predicate>
  static std::shared_ptr<T> Find(const std::vector<std::shared_ptr<T>>& list, Predicate&& predicate) {
    for (const auto& item : list)
      if (item && predicate(*item)) return item;
    return nullptr;
  }
};

}  // namespace Kel::Sheet
