#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kel/sheet/rsd_converter.hpp"
#include "kel/sheet/rsd_row_types.hpp"
#include "kel/sheet/rsd_sheet_desc.hpp"

namespace Kel::Sheet {

// One typed row object.
struct RSDRow {
  const RSDRowInfo* type = nullptr;
  std::shared_ptr<void> data;
};

// The rows of one sheet by id, in JSON order.
class RSDSheetRows {
 public:
  // False (and nothing added) when the id is already present.
  bool Add(std::string id, RSDRow row);
  const RSDRow* Find(std::string_view id) const;
  const std::vector<std::pair<std::string, RSDRow>>& Rows() const { return rows_; }
  size_t Count() const { return rows_.size(); }

 private:
  std::vector<std::pair<std::string, RSDRow>> rows_;
  std::unordered_map<std::string, size_t> index_;
};

// Sheet name -> its rows.
using RSDData = std::unordered_map<std::string, RSDSheetRows>;

// Reads an asset's embedded JSON into typed rows. On failure returns false with `error` set and
// leaves `result` unspecified; callers keep their previous rows.
class IRSDSerializer {
 public:
  virtual ~IRSDSerializer() = default;
  virtual bool Deserialize(std::vector<RSDSheetDesc>& sheetDesc, std::string_view szData, RSDData& result,
                           std::string& error) = 0;
};

// The game's reader. Strict: malformed data (not an object, a described sheet that is not an
// array of row objects, a null member value) and duplicate ids fail the whole read.
class RSDSerializerDefaultMini : public IRSDSerializer {
 public:
  // Without a converter it makes an RSDConverterDefault (and says so in the log).
  explicit RSDSerializerDefaultMini(std::shared_ptr<IRSDConverter> converter = nullptr);
  bool Deserialize(std::vector<RSDSheetDesc>& sheetDesc, std::string_view szData, RSDData& result,
                   std::string& error) override;

 private:
  std::shared_ptr<IRSDConverter> converter_;
};

// The lenient reader: records each sheet's column names in its description, logs and drops a
// row with a duplicate id, logs a member that cannot be stored and goes on. Only text that is not
// an object of arrays fails the read.
class RSDSerializerDefaultLit : public IRSDSerializer {
 public:
  explicit RSDSerializerDefaultLit(std::shared_ptr<IRSDConverter> converter = nullptr);
  bool Deserialize(std::vector<RSDSheetDesc>& sheetDesc, std::string_view szData, RSDData& result,
                   std::string& error) override;

 private:
  std::shared_ptr<IRSDConverter> converter_;
};

namespace Detail {
// A JSON value as the row reader hands it to a converter: texts as they are, numbers in plain
// decimal notation, booleans as True or False, null as empty text, lists and objects as JSON.
std::string TextForm(const Engine::OrderedJson& value);
}  // namespace Detail

}  // namespace Kel::Sheet
