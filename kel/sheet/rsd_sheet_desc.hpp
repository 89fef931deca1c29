#pragma once
#include <string>
#include <typeindex>
#include <vector>

namespace Kel::Sheet {

// One sheet of a sheet-data asset: its name, the name of its row type and its columns.
class RSDSheetDesc {
 public:
  enum class Dimension { Rows = 0, Columns = 1 };

  RSDSheetDesc() = default;
  RSDSheetDesc(std::string sheetName, std::string targetClass, Dimension majorDimension = Dimension::Rows,
               std::vector<std::string> fieldNames = {})
      : _sheetName(std::move(sheetName)),
        _targetClass(std::move(targetClass)),
        _majorDimension(majorDimension),
        _fieldNames(std::move(fieldNames)) {}

  const std::string& SheetName() const { return _sheetName; }
  const std::string& TargetClass() const { return _targetClass; }
  Dimension MajorDimension() const { return _majorDimension; }
  const std::vector<std::string>& FieldNames() const { return _fieldNames; }
  void SetFieldNames(std::vector<std::string> names) { _fieldNames = std::move(names); }

  // Asset data; public so the type registry can declare them.
  std::string _sheetName;
  std::string _targetClass;
  Dimension _majorDimension = Dimension::Rows;
  std::vector<std::string> _fieldNames;
};

// A sheet with its row type already resolved.
struct SheetSerializeDesc {
  SheetSerializeDesc(std::string sheetName, std::type_index targetType, std::vector<std::string> fieldNames)
      : SheetName(std::move(sheetName)), TargetType(targetType), FieldNames(std::move(fieldNames)) {}
  std::string SheetName;
  std::type_index TargetType;
  std::vector<std::string> FieldNames;
};

}  // namespace Kel::Sheet
