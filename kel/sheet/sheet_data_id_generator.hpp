#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kel::Sheet {

// The text writer under the id generators: an output buffer, a stack of indents, and error and
// warning lines that go to the log.
class SheetDataIdGeneratorBase {
 public:
  virtual ~SheetDataIdGeneratorBase() = default;
  const std::string& Text() const { return output_; }

 protected:
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void PushIndent(std::string indent = "  ") { indents_.push_back(std::move(indent)); }
  void PopIndent() {
    if (!indents_.empty()) indents_.pop_back();
  }
  void Error(std::string_view message);
  void Warning(std::string_view message);
  void WriteHeader();
  void Clear() { output_.clear(); }

 private:
  std::string output_;
  std::vector<std::string> indents_;
  bool atLineStart_ = true;
};

using SheetIds = std::vector<std::pair<std::string, std::vector<std::string>>>;  // sheet -> ids, in order

// Writes a C++ header declaring the ids of a sheet asset: either an enumeration named after the
// type, member = id without spaces, value 10000 * (sheet position) + (id position in its sheet),
// or (TransformTextStaticClass) a struct of text constants named and valued by the ids without
// spaces. An empty id logs "sheet: <sheet> have null key" and is left out; an id that is not a
// C++ name once its spaces are gone, or that repeats one already written, is logged and left out
// too, so the header always compiles.
class SheetDataIdGenerator : public SheetDataIdGeneratorBase {
 public:
  SheetDataIdGenerator(std::string typeName, SheetIds sheets);
  const std::string& TransformText();
  const std::string& TransformTextStaticClass();

 private:
  std::vector<std::pair<std::string, int>> Members();
  std::string typeName_;
  SheetIds sheets_;
};

// The struct-of-constants form for one flat id list. Throws std::invalid_argument for an empty
// type name ("generatedClassName") or a missing id list ("ids cannot be null!").
class SheetDataIdGeneratorCode : public SheetDataIdGeneratorBase {
 public:
  SheetDataIdGeneratorCode(std::string typeName, std::optional<std::vector<std::string>> ids);
  const std::string& TransformText();

 private:
  std::string typeName_;
  std::vector<std::string> ids_;
};

// An id with its spaces removed, when that is a C++ name (letters, digits, '_', not starting with
// a digit, not a keyword); empty otherwise.
std::string SheetIdName(std::string_view id);

}  // namespace Kel::Sheet
