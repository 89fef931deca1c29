/*
 * Declares three row shapes and an enum for sheet tests and makes them known to the type registry.
 * RegisterSheetTestTypes has to run before a test looks these types up; it registers engine types
 * first, then sheet types, the enum and the rows.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "kel/sheet/register_sheet_types.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "kel/sheet/rsd_row_builder.hpp"

namespace SheetTests {

enum class Tint { Red = 0, Green = 1, Blue = 2 };

struct LevelRow {
  std::string id;
  std::string name;
  int moves = 0;
  std::vector<int> stars;
  Tint tint = Tint::Red;
  bool premium = false;
};

// A row without an id member: ids come from positions.
struct NoteRow {
  std::string text;
};

// A row whose id is a number.
struct NumberedRow {
  std::int64_t Id = 0;
  double weight = 0;
};

inline void RegisterSheetTestTypes() {
  Engine::RegisterEngineTypes();
  Kel::Sheet::RegisterSheetTypes(Engine::TypeRegistry::Instance());
  // Registered ahead of LevelRow, which has a field of this type. The pairs are written by hand,
  // so a new enumerator needs its own pair.
  Engine::TypeRegistry::Instance().RegisterEnum<Tint>("SheetTests.Tint",
                                                      {{"Red", Tint::Red}, {"Green", Tint::Green}, {"Blue", Tint::Blue}});
  // The strings repeat the members' spelling, case included: id here, Id in NumberedRow. A new
  // member needs its own entry.
  Kel::Sheet::RSDRowTypes::Register<LevelRow>("SheetTests.LevelRow")
      .Property("id", &LevelRow::id)
      .Property("name", &LevelRow::name)
      .Field("moves", &LevelRow::moves)
      .Field("stars", &LevelRow::stars)
      .Field("tint", &LevelRow::tint)
      .Field("premium", &LevelRow::premium);
  Kel::Sheet::RSDRowTypes::Register<NoteRow>("SheetTests.NoteRow").Field("text", &NoteRow::text);
  Kel::Sheet::RSDRowTypes::Register<NumberedRow>("SheetTests.NumberedRow")
      .Field("Id", &NumberedRow::Id)
      .Field("weight", &NumberedRow::weight);
}

}  // namespace SheetTests
