/*
 * Turns comma-separated text into typed level rows. ParseRecords cuts the text into records of
 * cells; ReadRows then matches the first record against a table of column names and reader
 * functions, and runs the matching reader on the cells of the later records. The two public row
 * readers differ only in their row struct and table. Turning spaces into line breaks is a separate
 * step that the caller runs beforehand, and the tables are the only data kept between calls.
 */
#include "games/level_data/remote_level_text.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "kel/sheet/rsd_converter.hpp"

namespace Games {

namespace {

// Where a cell sits, for log lines: "level_repo_prod: record 3, column CountDownTime". Built only
// when a cell is faulty.
struct Place {
  std::string_view source;
  // Index into the parsed records with the header at 0; Text adds one, so the first data row is
  // reported as record 2. Blank lines are not counted.
  size_t record;
  std::string_view column;
  std::string Text() const {
    return Engine::Log::Escape(source) + ": record " + std::to_string(record + 1) + ", column " +
           Engine::Log::Escape(column);
  }
};

void ReadText(std::string_view cell, std::string& out) { out.assign(cell); }

void ReadFloat(std::string_view cell, float& out, const Place& where) {
  // Zero is stored first, so each early return leaves a defined value. An empty cell means zero
  // and is not logged.
  out = 0.0f;
  if (cell.empty()) return;
  float value = 0.0f;
  if (!Kel::Sheet::Detail::ParseFloat(cell, value) || !std::isfinite(value)) {
    Engine::Log::Error(where.Text() + ": '" + Engine::Log::Escape(cell) + "' is not a number; 0 is used.");
    return;
  }
  out = value;
}

void ReadInt(std::string_view cell, int& out, const Place& where) {
  out = 0;
  if (cell.empty()) return;
  int value = 0;
  // Whole numbers are tried as integers first because a float cannot hold them all: 16777217 read
  // as a float becomes 16777216.
  if (Kel::Sheet::Detail::ParseInteger(cell, value)) {
    out = value;
    return;
  }
  // A decimal is read as a float first, as the list's writers expect.
  float decimal = 0.0f;
  // "2.5" gives 2 and "3.5" gives 4; a decimal outside the int range makes the rounding return
  // false and ends in the error below.
  if (Kel::Sheet::Detail::ParseFloat(cell, decimal) && RemoteLevelText::RoundHalfToEven(decimal, value)) {
    out = value;
    return;
  }
  Engine::Log::Error(where.Text() + ": '" + Engine::Log::Escape(cell) + "' is not an integer; 0 is used.");
}

template <class Row>
struct Column {
  std::string_view name;
  std::function<void(Row&, std::string_view cell, const Place& where)> read;
};

template <class Row>
std::vector<Row> ReadRows(std::string_view text, std::string_view source, const std::vector<Column<Row>>& columns) {
  std::vector<RemoteLevelText::Record> records = RemoteLevelText::ParseRecords(text);
  std::vector<Row> rows;
  if (records.empty()) {
    Engine::Log::Error(Engine::Log::Escape(source) + ": the text has no header record; no level is read.");
    return rows;
  }
  // Header cell position -> the column it fills; a name given twice fills from its first place.
  const RemoteLevelText::Record& header = records.front();
  // Indexed by header cell, so columns may come in any order, and null marks a cell to ignore: the
  // header "Step,Foo,Id" gives Step, null, Id.
  std::vector<const Column<Row>*> byPosition(header.size(), nullptr);
  std::vector<bool> taken(columns.size(), false);
  for (size_t j = 0; j < header.size(); ++j) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].name != header[j]) continue;
      if (taken[c]) {
        Engine::Log::Error(Engine::Log::Escape(source) + ": the header names '" + Engine::Log::Escape(header[j]) +
                           "' twice; the first column is read.");
      } else {
        taken[c] = true;
        byPosition[j] = &columns[c];
      }
    }
  }
  // The empty case has returned above, so the subtraction cannot wrap around.
  rows.reserve(records.size() - 1);
  for (size_t i = 1; i < records.size(); ++i) {
    Row row;
    const auto& record = records[i];
    // Stops at the shorter of record and header: a short record leaves the remaining fields at
    // their defaults, and cells beyond the header are dropped.
    for (size_t j = 0; j < record.size() && j < byPosition.size(); ++j)
      if (byPosition[j]) byPosition[j]->read(row, record[j], Place{source, i, byPosition[j]->name});
    // The row is logged but kept; dropping it would shift the position-based keys that
    // RemoteLevelRepoDatabase gives to the rows after it.
    if (row.PrefabAddress.empty())
      Engine::Log::Error(Engine::Log::Escape(source) + ": record " + std::to_string(i + 1) + " has no PrefabAddress.");
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::string RemoteLevelText::SpacesToLineBreaks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == ' ') c = '\n';
  return out;
}

std::vector<RemoteLevelText::Record> RemoteLevelText::ParseRecords(std::string_view text) {
  std::vector<Record> records;
  Record record;
  std::string cell;
  bool quoted = false;
  bool cellOpen = false;  // characters, a quote or a comma have started a cell not yet stored
  auto endCell = [&] {
    record.push_back(std::move(cell));
    // A moved-from string has an unspecified value, so it is emptied before the next cell collects
    // characters.
    cell.clear();
    cellOpen = false;
  };
  auto endRecord = [&] {
    if (cellOpen) endCell();
    // Skipping empty records makes "\r\n" act as one break: the "\r" stores the record and the
    // "\n" finds nothing to store.
    if (!record.empty()) records.push_back(std::move(record));
    record.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (quoted) {
      // The doubled quote must be tested before the single one, or the cell "a""b" would end after
      // a instead of giving a"b.
      if (c == '"' && next == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
        endCell();
        // The cell is already stored, so its comma is consumed here; left in place, it would reach
        // the comma branch and add an extra empty cell.
        if (next == ',') ++i;
      } else if (c == '\\' && next == '"') {
        cell += '"';
        ++i;
      } else if (c == '\\' && next == 'n') {
        cell += '\n';
        ++i;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
      cellOpen = true;
    } else if (c == ',') {
      // Stores the cell even when it is empty, which keeps later cells under their header: "a,,b"
      // gives three cells.
      endCell();
      cellOpen = true;  // a comma promises a further cell, empty if nothing follows
    } else if (c == '\r' || c == '\n') {
      endRecord();
    } else {
      cell += c;
      cellOpen = true;
    }
  }
  if (quoted) Engine::Log::Warning("Remote level text: a quoted cell is not closed before the end of the text.");
  // Stores a last record that has no line break after it. An unclosed quoted cell is still marked
  // open, so the text it gathered is kept.
  endRecord();
  return records;
}

std::vector<LevelRepoData> RemoteLevelText::ReadLevelRepoRows(std::string_view text, std::string_view source) {
  using R = LevelRepoData;
  // Built on the first call and reused. Names must equal the header cells exactly, case included;
  // the text readers ignore the place because they cannot fail.
  static const std::vector<Column<R>> columns = {
      {"Id", [](R& r, std::string_view c, const Place&) { ReadText(c, r.Id); }},
      {"PrefabAddress", [](R& r, std::string_view c, const Place&) { ReadText(c, r.PrefabAddress); }},
      {"IconName", [](R& r, std::string_view c, const Place&) { ReadText(c, r.IconName); }},
      {"HintAddress", [](R& r, std::string_view c, const Place&) { ReadText(c, r.HintAddress); }},
      {"BgMusic", [](R& r, std::string_view c, const Place&) { ReadText(c, r.BgMusic); }},
      {"CountDownTime", [](R& r, std::string_view c, const Place& w) { ReadFloat(c, r.CountDownTime, w); }},
      {"Step", [](R& r, std::string_view c, const Place& w) { ReadInt(c, r.Step, w); }},
      {"Live", [](R& r, std::string_view c, const Place& w) { ReadInt(c, r.Live, w); }},
  };
  return ReadRows(text, source, columns);
}

std::vector<RemoteLevelData> RemoteLevelText::ReadRemoteLevelRows(std::string_view text, std::string_view source) {
  using R = RemoteLevelData;
  static const std::vector<Column<R>> columns = {
      {"Id", [](R& r, std::string_view c, const Place&) { ReadText(c, r.Id); }},
      {"PrefabAddress", [](R& r, std::string_view c, const Place&) { ReadText(c, r.PrefabAddress); }},
  };
  return ReadRows(text, source, columns);
}

bool RemoteLevelText::RoundHalfToEven(double value, int& out) {
  if (!std::isfinite(value)) return false;
  double whole = std::floor(value);
  const double fraction = value - whole;
  // floor makes the fraction non-negative for negative values too: -2.5 splits into -3 and 0.5,
  // and since -3 is odd it moves up to -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  // Checked after rounding and before the cast, which is undefined for a value outside int:
  // 2147483647.5 rounds up to 2147483648 and is refused, leaving out untouched.
  if (whole < static_cast<double>(std::numeric_limits<int>::min()) ||
      whole > static_cast<double>(std::numeric_limits<int>::max()))
    return false;
  out = static_cast<int>(whole);
  return true;
}

}  // namespace Games
