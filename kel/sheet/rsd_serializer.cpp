/*
 * Turns an asset's embedded JSON into typed rows, sheet by sheet. Both readers parse the text,
 * match each top-level key to a sheet description, resolve its row type and hand the row objects
 * to FillRow, which sends each member through TextForm and the converter to the member's setter.
 * The readers differ in the null policy and error callback they give FillRow: one stops at the
 * first bad row, the other logs and goes on. Row types must be declared before a read, because a
 * sheet whose type does not resolve is skipped with a warning.
 */
#include "kel/sheet/rsd_serializer.hpp"

#include <charconv>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace Kel::Sheet {

using Engine::OrderedJson;

bool RSDSheetRows::Add(std::string id, RSDRow row) {
  if (index_.count(id)) return false;
  // The size before the append is the position the new row will take, so index_ and rows_ have to
  // grow together. Rows are not removed, which keeps these positions valid.
  index_.emplace(id, rows_.size());
  rows_.emplace_back(std::move(id), std::move(row));
  return true;
}

const RSDRow* RSDSheetRows::Find(std::string_view id) const {
  auto it = index_.find(std::string(id));
  // Points into the vector, so a later Add may invalidate it.
  return it == index_.end() ? nullptr : &rows_[it->second].second;
}

namespace Detail {

std::string TextForm(const OrderedJson& value) {
  switch (value.type()) {
    case OrderedJson::value_t::string: return value.get_ref<const std::string&>();
    case OrderedJson::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case OrderedJson::value_t::number_integer: return Engine::ToString(value.get<std::int64_t>());
    case OrderedJson::value_t::number_unsigned: return Engine::ToString(value.get<std::uint64_t>());
    case OrderedJson::value_t::number_float: {
      const double d = value.get<double>();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
      char buffer[512];  // the longest fixed-notation double is about 330 characters
      // Without a precision, to_chars writes the shortest digits that read back as the same
      // double, and fixed notation avoids an exponent: 1e21 becomes 1 followed by 21 zeros, and
      // 2.0 becomes "2".
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
      if (ec != std::errc()) return Engine::ToString(d);
      return std::string(buffer, end);
    }
    case OrderedJson::value_t::null:
    case OrderedJson::value_t::discarded: return {};
    case OrderedJson::value_t::array:
    case OrderedJson::value_t::object:
    case OrderedJson::value_t::binary: break;
  }
  // Compact JSON on one line. The replace handler puts a substitute character in place of invalid
  // UTF-8, where the default handler would throw.
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace Detail

namespace {

bool EqualsIdIgnoringCase(std::string_view name) {
  return name.size() == 2 && (name[0] == 'i' || name[0] == 'I') && (name[1] == 'd' || name[1] == 'D');
}

RSDSheetDesc* FindDesc(std::vector<RSDSheetDesc>& descs, std::string_view name) {
  // With two descriptions of the same name, the first one is used.
  for (auto& d : descs)
    if (d.SheetName() == name) return &d;
  return nullptr;
}

// Parses the embedded text; the first fault becomes `error`.
bool ParseObject(std::string_view text, OrderedJson& out, std::string& error) {
  try {
    out = OrderedJson::parse(text.begin(), text.end());
  } catch (const OrderedJson::exception& e) {
    error = std::string("the sheet data is not valid JSON: ") + e.what();
    return false;
  }
  if (!out.is_object()) {
    error = std::string("the sheet data must be a JSON object of sheets, not ") + out.type_name();
    return false;
  }
  return true;
}

// Nested values reach converters as JSON text; writing JSON recurses, so deep nesting in data
// must be refused before it is written.
constexpr size_t kMaxNestedDepth = 64;

// Walks the value with its own stack instead of recursion, so the check itself cannot exhaust the
// call stack. The outermost container is level 1 and plain values do not count: with a limit of 2,
// [[1]] passes and [[[]]] is refused.
bool NestsDeeperThan(const OrderedJson& value, size_t limit) {
  std::vector<std::pair<const OrderedJson*, size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth > limit) return true;
    for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

// What a JSON null does to a row: Fail ends the row with an error, AsEmptyText lets it reach the
// converter as empty text.
enum class NullMembers { Fail, AsEmptyText };

// Builds one row; member errors go to `onMemberError` (which returns false to stop the read).
template <class OnMemberError>
bool FillRow(const RSDRowInfo& info, const OrderedJson& object, IRSDConverter& converter, NullMembers nulls,
             RSDRow& row, std::string& id, std::string& error, OnMemberError&& onMemberError) {
  row.type = &info;
  row.data = info.create();
  id.clear();
  // Driven by the declared members, not by the JSON keys: keys without a member are ignored, and a
  // member without a key keeps the value create gave it.
  for (const auto* list : {&info.properties, &info.fields})
    for (const RSDMember& member : *list) {
      auto it = object.find(member.name);
      if (it == object.end()) continue;
      if (it->is_null() && nulls == NullMembers::Fail) {
        error = "member '" + member.name + "' is null";
        return false;
      }
      try {
        // Thrown inside the try, so too deep a value is treated like a failed conversion and the
        // callback decides whether the read goes on. It has to precede TextForm, which writes the
        // JSON.
        if (it->is_structured() && NestsDeeperThan(*it, kMaxNestedDepth))
          throw std::length_error("its value nests deeper than " + std::to_string(kMaxNestedDepth) + " levels");
        const std::any value = converter.Convert(Detail::TextForm(*it), *member.type);
        member.set(row.data.get(), value);
        // Taken from the converted value, after it was stored, so a member that failed gives no
        // id. If several members match, such as "id" and "ID", the last one filled decides.
        if (EqualsIdIgnoringCase(member.name)) id = member.type->ToText(value);
      } catch (const std::exception& e) {
        if (!onMemberError(member, e)) return false;
      }
    }
  return true;
}

}  // namespace

RSDSerializerDefaultMini::RSDSerializerDefaultMini(std::shared_ptr<IRSDConverter> converter)
    : converter_(std::move(converter)) {
  if (!converter_) {
    Engine::Log::Info("[RSDSerializerDefaultMini] Creating default converter 'RSDConverterDefault' ...");
    converter_ = std::make_shared<RSDConverterDefault>();
  }
}

bool RSDSerializerDefaultMini::Deserialize(std::vector<RSDSheetDesc>& sheetDesc, std::string_view szData,
                                           RSDData& result, std::string& error) {
  result.clear();
  OrderedJson root;
  if (!ParseObject(szData, root, error)) return false;
  for (auto sheet = root.begin(); sheet != root.end(); ++sheet) {
    const RSDSheetDesc* desc = FindDesc(sheetDesc, sheet.key());
    if (!desc) continue;
    const RSDRowInfo* info = RSDRowTypes::Resolve(desc->TargetClass());
    // Checked before the sheet's shape, so a sheet with an unknown row type is skipped here even
    // when it is not an array.
    if (!info) {
      Engine::Log::Warning("[RSDSerializerDefaultMini] Deserialize : sheet '" + desc->SheetName() +
                           "' skipped, its row type '" + desc->TargetClass() + "' is not a registered row type");
      continue;
    }
    // Creates the entry at once, so an empty array still yields a sheet with no rows.
    RSDSheetRows& rows = result[desc->SheetName()];
    if (!sheet->is_array()) {
      error = "sheet '" + desc->SheetName() + "' is not an array of rows";
      return false;
    }
    for (size_t i = 0; i < sheet->size(); ++i) {
      const OrderedJson& element = (*sheet)[i];
      const std::string where = "row " + std::to_string(i) + " of sheet '" + desc->SheetName() + "'";
      if (!element.is_object()) {
        error = where + " is not an object";
        return false;
      }
      RSDRow row;
      std::string id;
      std::string memberError;
      // memberError serves both failure paths: FillRow writes it for a null, the callback for a
      // failed conversion or store.
      const bool filled = FillRow(*info, element, *converter_, NullMembers::Fail, row, id, memberError,
                                  [&](const RSDMember& member, const std::exception& e) {
                                    memberError = "member '" + member.name + "' cannot be stored: " + e.what();
                                    return false;
                                  });
      if (!filled) {
        error = where + ": " + memberError;
        return false;
      }
      // The fallback is the zero-based position and shares one id space with the explicit ids: if
      // row 0 has id "1" and row 1 has none, row 1 also becomes "1" and the read fails as a
      // duplicate.
      if (id.empty()) id = std::to_string(i);
      if (!rows.Add(id, std::move(row))) {
        error = "sheet '" + desc->SheetName() + "' has already contained id '" + id + "'";
        return false;
      }
    }
  }
  return true;
}

RSDSerializerDefaultLit::RSDSerializerDefaultLit(std::shared_ptr<IRSDConverter> converter)
    : converter_(std::move(converter)) {
  if (!converter_) converter_ = std::make_shared<RSDConverterDefault>();
}

bool RSDSerializerDefaultLit::Deserialize(std::vector<RSDSheetDesc>& sheetDesc, std::string_view szData,
                                          RSDData& result, std::string& error) {
  result.clear();
  OrderedJson root;
  if (!ParseObject(szData, root, error)) return false;
  // The whole text maps to sheet name -> list of rows at once, so any member that is not a list
  // fails the read, described or not.
  for (auto sheet = root.begin(); sheet != root.end(); ++sheet)
    if (!sheet->is_array()) {
      error = "sheet '" + sheet.key() + "' is not an array of rows";
      return false;
    }
  for (auto sheet = root.begin(); sheet != root.end(); ++sheet) {
    RSDSheetDesc* desc = FindDesc(sheetDesc, sheet.key());
    if (!desc) continue;
    const RSDRowInfo* info = RSDRowTypes::Resolve(desc->TargetClass());
    if (!info) {
      Engine::Log::Warning("[RSDSerializerDefaultLit] Deserialize : sheet '" + desc->SheetName() +
                           "' skipped, its row type '" + desc->TargetClass() + "' is not a registered row type");
      continue;
    }
    RSDSheetRows& rows = result[desc->SheetName()];
    for (size_t i = 0; i < sheet->size(); ++i) {
      const OrderedJson& element = (*sheet)[i];
      if (!element.is_object()) {
        Engine::Log::Error(Engine::Format("Error parsing sheet {0} {1}. Field names missing\n{2} {3}", desc->SheetName(),
                                          element.is_array() ? element.size() : size_t{0},
                                          std::string("row ") + std::to_string(i) + " is not an object", ""));
        // The skipped element still uses up its position: in [5, {}] the second row falls back to
        // id "1", not "0".
        continue;
      }
      std::vector<std::string> names;
      // The first key is left out: a row with keys Id, Name, Hp records Name and Hp. Each row
      // object overwrites the list, so the last one in the sheet decides, even if that row is then
      // dropped as a duplicate.
      for (auto m = element.begin(); m != element.end(); ++m)
        if (m != element.begin()) names.push_back(m.key());
      desc->SetFieldNames(std::move(names));
      RSDRow row;
      std::string id;
      std::string unused;
      // The result can be ignored: nulls are accepted and the callback returns true, so FillRow
      // does not return false here. A member that failed keeps its default and the row is still
      // added.
      FillRow(*info, element, *converter_, NullMembers::AsEmptyText, row, id, unused,
              [&](const RSDMember&, const std::exception& e) {
                Engine::Log::Error("Cannot parse Id of data type " + info->FullName() + ": " + e.what() + " ");
                return true;
              });
      if (id.empty()) id = std::to_string(i);
      // Looked up before Add so that the clash can be logged; the earlier row stays.
      if (rows.Find(id)) {
        Engine::Log::Error("Duplicated Id. Sheet " + desc->SheetName() + " has already contained id " + id);
        continue;
      }
      rows.Add(id, std::move(row));
    }
  }
  return true;
}

}  // namespace Kel::Sheet
