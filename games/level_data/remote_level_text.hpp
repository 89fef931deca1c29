#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "games/level_data/level_repo_data.hpp"

namespace Games {

// The comma-separated text of the remote level lists ("level_prod", "level_repo_prod"). The first
// record is the header: it names, cell by cell, the field its column fills; columns naming no
// field are ignored. Numbers use the point; a decimal in an integer column rounds to the nearest
// integer, halves to the even one. Faulty cells are logged (naming `source`) and keep the field
// empty, so one bad cell never drops a level.
struct RemoteLevelText {
  using Record = std::vector<std::string>;

  // Remote texts are written on one line: every space separates records, as a line break does.
  static std::string SpacesToLineBreaks(std::string_view text);

  // The records of `text`: records end at a carriage return or line feed (empty ones skipped),
  // cells at a comma. A double quote opens a quoted cell, in which commas and line breaks are
  // plain characters, "" and \" stand for a quote and \n for a line break; the closing quote ends
  // the cell and a comma right after it is skipped.
  static std::vector<Record> ParseRecords(std::string_view text);

  // Rows of the two remote lists, from text whose spaces were already turned into line breaks.
  // A text without a header record is logged and gives no rows; a header alone gives none.
  static std::vector<LevelRepoData> ReadLevelRepoRows(std::string_view text, std::string_view source);
  static std::vector<RemoteLevelData> ReadRemoteLevelRows(std::string_view text, std::string_view source);

  // The nearest integer to `value`, halves to the even one; false when it is not finite or out of
  // the int range.
  static bool RoundHalfToEven(double value, int& out);
};

}  // namespace Games
