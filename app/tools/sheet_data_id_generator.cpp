// Writes a C++ header declaring the row ids of a sheet data file, as an enumeration or as a
// struct of text constants:
//   sheet_data_id_generator --type LevelId [--constants] sheets.json LevelId.hpp
// The input is the sheet asset's JSON: an object whose members are the sheets, each an array of
// row objects; the member named "id" (any letter case) gives the row's id.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"
#include "kel/sheet/sheet_data_id_generator.hpp"

namespace {

constexpr std::uintmax_t kMaxInputBytes = 64u * 1024u * 1024u;

bool IsIdKey(const std::string& key) {
  return key.size() == 2 && std::tolower(static_cast<unsigned char>(key[0])) == 'i' &&
         std::tolower(static_cast<unsigned char>(key[1])) == 'd';
}

// The sheets of the file in file order; false (with a message naming the file) when it is not
// sheet data.
bool ReadSheets(const std::string& file, Kel::Sheet::SheetIds& sheets, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return error = file + ": cannot be read", false;
  if (size > kMaxInputBytes) return error = file + ": too large for sheet data", false;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto json = nlohmann::ordered_json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return error = file + ": not a JSON object of sheets", false;
  for (const auto& [sheet, rows] : json.items()) {
    if (!rows.is_array()) return error = file + ": sheet '" + Engine::Log::Escape(sheet) + "' is not an array", false;
    std::vector<std::string> ids;
    for (const auto& row : rows) {
      if (!row.is_object())
        return error = file + ": sheet '" + Engine::Log::Escape(sheet) + "' has a row that is not an object", false;
      std::string id;
      for (const auto& [key, value] : row.items())
        if (IsIdKey(key)) {
          id = value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
          break;
        }
      ids.push_back(std::move(id));
    }
    sheets.emplace_back(sheet, std::move(ids));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the id declarations of a sheet data file as a C++ header."};
  std::string typeName, input, output;
  bool constants = false;
  app.add_option("--type", typeName, "name of the enumeration or struct")->required();
  app.add_flag("--constants", constants, "a struct of text constants in place of an enumeration");
  app.add_option("input", input, "sheet data (JSON)")->required();
  app.add_option("output", output, "header to write")->required();
  CLI11_PARSE(app, argc, argv);

  Kel::Sheet::SheetIds sheets;
  std::string error;
  if (!ReadSheets(input, sheets, error)) {
    std::cerr << "sheet_data_id_generator: " << error << '\n';
    return 1;
  }
  try {
    Kel::Sheet::SheetDataIdGenerator generator(typeName, std::move(sheets));
    const std::string& text = constants ? generator.TransformTextStaticClass() : generator.TransformText();
    const std::string temporary = output + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out.flush()) {
        std::cerr << "sheet_data_id_generator: " << output << ": cannot be written\n";
        return 1;
      }
    }
    std::filesystem::rename(temporary, output);
  } catch (const std::invalid_argument& e) {
    std::cerr << "sheet_data_id_generator: bad type name '" << Engine::Log::Escape(typeName) << "' (" << e.what()
              << ")\n";
    return 1;
  } catch (const std::filesystem::filesystem_error& e) {
    std::cerr << "sheet_data_id_generator: " << output << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
