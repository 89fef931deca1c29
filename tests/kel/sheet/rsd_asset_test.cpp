/*
 * Runs sheet data from JSON text through a serializer and a converter into typed rows, then checks
 * what the lookups return and what is logged. A test builds an asset from sheet descriptions and
 * JSON, and Init parses that text with the reader it is given; lookups then go by sheet name, row
 * type, id or position. Behaviour common to the two readers is parameterized, while the plain
 * fixture tests cover where strict and lenient reading differ. Row types are named by strings, so
 * they must be registered before an asset is initialized.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/paths.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "tests/kel/sheet/sheet_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace Kel::Sheet;
using Engine::LogLevel;
using SheetTests::LevelRow;
using SheetTests::NoteRow;
using SheetTests::NumberedRow;
using SheetTests::Tint;

// Mini is the strict reader, which rejects the whole input on a bad row; Lit is the lenient one,
// which logs the problem and keeps the rows it can use.
enum class Reader { Mini, Lit };

// Both readers get the same kind of converter, so a difference between the two runs comes from the
// reader and not from how cells are converted.
std::shared_ptr<IRSDSerializer> MakeReader(Reader reader) {
  if (reader == Reader::Mini) return std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>());
  return std::make_shared<RSDSerializerDefaultLit>(std::make_shared<RSDConverterAOT>());
}

// The cells mix quoted and bare values and include some that cannot be converted. "Unlisted" has
// data but no description, and the "Missing" sheet of DefaultSheets has a description but no data,
// so both kinds of mismatch are covered.
const char* kLevels = R"({
  "LevelRepoDev": [
    {"id": "forest_1", "name": "Forest", "moves": "20", "stars": "1, 2 ,3", "tint": "green", "premium": "TRUE"},
    {"id": "cave_2", "name": "Cave", "moves": 35, "tint": "2", "premium": false},
    {"id": "sea_3", "name": "Sea", "moves": "lots", "tint": "purple"}
  ],
  "Notes": [{"text": "first"}, {"text": "second"}],
  "Unlisted": [{"id": "ignored"}]
})";

class RSDAssetTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    SheetTests::RegisterSheetTestTypes();
  }
  // Nothing is parsed here: the text is just stored, and the rows appear once the test calls Init.
  // That lets a test choose the reader and check the result of Init itself.
  static std::shared_ptr<RSDAsset> MakeAsset(std::string json, std::vector<RSDSheetDesc> sheets = DefaultSheets()) {
    auto asset = std::make_shared<RSDAsset>();
    asset->SetSheetDescriptions(std::move(sheets));
    asset->SetCachedJsonData(std::move(json));
    return asset;
  }
  // "NoteRow" is given without its namespace while the others are qualified; the lookups below
  // show that both spellings resolve to registered types.
  static std::vector<RSDSheetDesc> DefaultSheets() {
    return {RSDSheetDesc("LevelRepoDev", "SheetTests.LevelRow"), RSDSheetDesc("Notes", "NoteRow"),
            RSDSheetDesc("Missing", "SheetTests.NumberedRow")};
  }
  static std::vector<std::string> Ids(const std::vector<std::shared_ptr<LevelRow>>& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r->id);
    return ids;
  }
};

// Behaviour both readers share.
class RSDReaderTest : public RSDAssetTest, public ::testing::WithParamInterface<Reader> {};

TEST_P(RSDReaderTest, ReadsTypedRowsInJsonOrder) {
  auto asset = MakeAsset(kLevels);
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  auto levels = asset->GetSheet<LevelRow>("LevelRepoDev");
  ASSERT_EQ(Ids(levels), (std::vector<std::string>{"forest_1", "cave_2", "sea_3"}));
  EXPECT_EQ(levels[0]->name, "Forest");
  EXPECT_EQ(levels[0]->moves, 20);
  EXPECT_EQ(levels[0]->stars, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(levels[0]->tint, Tint::Green);
  EXPECT_TRUE(levels[0]->premium);
  EXPECT_EQ(levels[1]->moves, 35);  // a JSON number reaches the converter as its decimal text
  // The cell holds "2", so the enum is matched by number, whereas "green" in the first row is
  // matched by name.
  EXPECT_EQ(levels[1]->tint, Tint::Blue);
  EXPECT_FALSE(levels[1]->premium);
  EXPECT_TRUE(levels[1]->stars.empty());  // absent member keeps its default
  // "lots" is text but no number and becomes 0; "purple" names no enumerator and converts to
  // nothing, so the field stays Red.
  EXPECT_EQ(levels[2]->moves, 0);
  EXPECT_EQ(levels[2]->tint, Tint::Red);

  // With no sheet name, the row type picks the sheet: LevelRow leads to "LevelRepoDev" through its
  // description.
  EXPECT_EQ(asset->GetSheet<LevelRow>().size(), 3u);
  EXPECT_EQ(asset->GetFromSheet<LevelRow>("cave_2"), levels[1]);
  EXPECT_EQ(asset->GetFromSheet<LevelRow>("LevelRepoDev", "sea_3"), levels[2]);
  EXPECT_EQ(asset->GetFromSheet<LevelRow>(0), levels[0]);
  EXPECT_EQ(asset->GetFromSheet<LevelRow>(2), levels[2]);
  // An integer argument is a position from 0 to 2 here; -1 and 3 fall just outside on either side
  // and give null.
  EXPECT_EQ(asset->GetFromSheet<LevelRow>(-1), nullptr);
  EXPECT_EQ(asset->GetFromSheet<LevelRow>(3), nullptr);
  // The log is not cleared during this test, so the zero counts also show that unconvertible cells
  // and out-of-range positions are silent.
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Warning), 0u);
}

TEST_P(RSDReaderTest, RowsWithoutIdsArePositionsAndUndeclaredSheetsAreSkipped) {
  auto asset = MakeAsset(kLevels);
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  // NoteRow entries carry no id, so the key is the row's position written as text: "0" for the
  // first and "1" for the second.
  EXPECT_EQ(asset->GetFromSheet<NoteRow>("0")->text, "first");
  EXPECT_EQ(asset->GetFromSheet<NoteRow>("Notes", "1")->text, "second");

  EXPECT_TRUE(asset->GetSheet<LevelRow>("Unlisted").empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[RSDAsset] GetSheet : Cannot to find 'Unlisted' in cached data ..."));
  // Described but absent from the data.
  EXPECT_TRUE(asset->GetSheet<NumberedRow>().empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[RSDAsset] GetSheet : Cannot to find 'Missing' in cached data ..."));
}

TEST_P(RSDReaderTest, NumericIdsUseTheTextOfTheConvertedValue) {
  // The key is made from the converted value and not from the cell: "007" becomes the number 7, so
  // the row is found under "7". The second row sits at index 1, hence the key "1".
  auto asset = MakeAsset(R"({"Missing": [{"Id": "007", "weight": 1.25}, {"Id": "", "weight": "x"}]})");
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  ASSERT_NE(asset->GetFromSheet<NumberedRow>("7"), nullptr);
  EXPECT_DOUBLE_EQ(asset->GetFromSheet<NumberedRow>("7")->weight, 1.25);
  // An empty id converts to none: the row falls back to its position.
  EXPECT_NE(asset->GetFromSheet<NumberedRow>("1"), nullptr);
}

TEST_P(RSDReaderTest, MalformedDataIsALoggedErrorAndKeepsThePreviousRows) {
  const char* cases[] = {
      "{",                              // not JSON
      "[]",                             // not an object
      "\"text\"",                       //
      R"({"LevelRepoDev": 5})",         // a sheet that is not a list
      R"({"LevelRepoDev": [{"moves": 1e400}]})",  // number beyond double
  };
  // One asset is reused for all the bad inputs, so a parse that dropped or partly replaced the
  // three good rows would show up in that pass or a later one.
  auto asset = MakeAsset(kLevels);
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  for (const char* data : cases) {
    SCOPED_TRACE(data);
    // Without clearing, the error from an earlier case would satisfy the check for the next one.
    LogCapture().Clear();
    EXPECT_FALSE(asset->DeserializeData(data));
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[RSDAsset] DeserializeData : "));
    EXPECT_EQ(asset->GetSheet<LevelRow>("LevelRepoDev").size(), 3u);
  }
  // Nothing read yet: the lookups are empty, not a crash.
  auto fresh = MakeAsset("{");
  EXPECT_FALSE(fresh->Init({}, MakeReader(GetParam())));
  EXPECT_TRUE(fresh->GetSheet<LevelRow>("LevelRepoDev").empty());
  EXPECT_EQ(fresh->GetFromSheet<LevelRow>("forest_1"), nullptr);
}

TEST_P(RSDReaderTest, HugeNumbersConvertQuietly) {
  // Both bare numbers exceed 64 bits, so they are held as doubles. That is why the id comes back
  // with different digits after the first seventeen or so.
  auto asset = MakeAsset(R"({"LevelRepoDev": [{"id": 123456789012345678901234567890, "moves": 99999999999999999999,
      "name": [1, {"a": true}], "stars": "1,99999999999"}]})");
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  auto rows = asset->GetSheet<LevelRow>("LevelRepoDev");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->id, "123456789012345677877719597056");  // the double's plain decimal text
  EXPECT_EQ(rows[0]->moves, 0);                             // out of range for int
  // List elements fail one by one: 99999999999 is above the int maximum of 2147483647 and becomes
  // 0, while the 1 before it is kept.
  EXPECT_EQ(rows[0]->stars, (std::vector<int>{1, 0}));
  EXPECT_EQ(rows[0]->name, R"([1,{"a":true}])");            // nested values arrive as JSON text
}

TEST_P(RSDReaderTest, DeeplyNestedValuesAreRefusedNotWritten) {
  // The brackets balance, so this is valid JSON 20000 levels deep. It is refused by the depth
  // limit of 64 and not by a syntax error.
  std::string deep(20000, '[');
  deep += std::string(20000, ']');
  auto asset = MakeAsset(R"({"LevelRepoDev": [{"id": "a", "name": )" + deep + R"(}]})");
  // Both readers log the same error, but the strict one fails Init, while the lenient one keeps
  // the row and leaves the field empty.
  const bool strict = GetParam() == Reader::Mini;
  EXPECT_EQ(asset->Init({}, MakeReader(GetParam())), !strict);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "nests deeper than 64 levels"));
  if (!strict) {
    EXPECT_EQ(asset->GetFromSheet<LevelRow>("a")->name, "");
  }
}

TEST_P(RSDReaderTest, FirstDescriptionOfARowTypeServesTypeLookups) {
  // The data lists A before B and the descriptions list B before A, so the result shows which
  // order counts. Type lookups take B, and GetAllSheets returns B at index 0 and A at index 1,
  // following the descriptions.
  auto asset = MakeAsset(R"({"A": [{"id": "a"}], "B": [{"id": "b"}]})",
                         {RSDSheetDesc("B", "SheetTests.LevelRow"), RSDSheetDesc("A", "SheetTests.LevelRow")});
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  EXPECT_EQ(Ids(asset->GetSheet<LevelRow>()), std::vector<std::string>{"b"});
  auto all = asset->GetAllSheets<LevelRow>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(Ids(all[1]), std::vector<std::string>{"a"});
}

TEST_P(RSDReaderTest, LookupMissesLogTheirLines) {
  auto asset = MakeAsset(kLevels);
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  EXPECT_EQ(asset->GetFromSheet<LevelRow>("nope"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning,
                                    "[RSDAsset] GetFromSheet : Cannot to find 'nope' in 'sheet' ...SheetTests.LevelRow"));
  // The type leads to the described sheet "Missing", which has no data, so the failure is reported
  // for the sheet and not for the id.
  EXPECT_EQ(asset->GetFromSheet<NumberedRow>("1"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning,
                                    "[RSDAsset] GetFromSheet : Cannot to find 'Missing' in cached data ...SheetTests.NumberedRow"));
  LogCapture().Clear();
  // A lookup by sheet name logs a line without the row type at its end; comparing the full list
  // also proves that a miss logs one warning and no more.
  EXPECT_EQ(asset->GetFromSheet<LevelRow>("Notes2", "x"), nullptr);
  EXPECT_EQ(LogCapture().Messages(LogLevel::Warning),
            std::vector<std::string>{"[RSDAsset] GetFromSheet : Cannot to find 'Notes2' in cached data ..."});

  // A row type no sheet names is a logged error, not a crash.
  struct Unused {};
  // Registering gives the type a name for the messages, but no description refers to it, so the
  // lookup by type still has no sheet to go to.
  RSDRowTypes::Register<Unused>("SheetTests.Unused");
  EXPECT_TRUE(asset->GetSheet<Unused>().empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[RSDAsset] GetSheet : no type 'SheetTests.Unused' in cached data ..."));
  EXPECT_EQ(asset->GetFromSheet<Unused>("x"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[RSDAsset] GetFromSheet : no type 'SheetTests.Unused' in cached data ..."));

  // Asking a sheet for rows of another type.
  LogCapture().Clear();
  // The sheet exists and has rows, but of another type. The stored row type is compared with the
  // requested one, so the caller gets an empty list instead of miscast rows.
  EXPECT_TRUE(asset->GetSheet<NoteRow>("LevelRepoDev").empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "rows of 'LevelRepoDev' are SheetTests.LevelRow, not SheetTests.NoteRow"));
}

TEST_P(RSDReaderTest, RowTypesResolveOnlyThroughTheRegistry) {
  // "std::string" is a real C++ type but has no registration, so the Ghost sheet is reported and
  // left without rows. Init still succeeds, and the sheet described after it is read normally.
  auto asset = MakeAsset(R"({"Levels": [{"id": "a"}], "Ghost": [{"id": "g"}]})",
                         {RSDSheetDesc("Ghost", "std::string"), RSDSheetDesc("Levels", "LevelRow")});
  ASSERT_TRUE(asset->Init({}, MakeReader(GetParam())));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Error    Ghost std::string"));
  EXPECT_EQ(asset->GetFromSheet<LevelRow>("a")->id, "a");
  EXPECT_TRUE(asset->GetSheet<LevelRow>("Ghost").empty());
}

// The generator puts the reader's name into the test name, so a failure shows which reader it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Readers, RSDReaderTest, ::testing::Values(Reader::Mini, Reader::Lit),
                         [](const auto& testInfo) { return testInfo.param == Reader::Mini ? "Mini" : "Lit"; });

TEST_F(RSDAssetTest, StrictReaderFailsOnDuplicateIdsNullMembersAndNonObjectRows) {
  // A single bad row is enough for the strict reader to reject the input. The error count of 1 in
  // the loop shows that it reports one problem and leaves the asset without data.
  const char* cases[] = {
      R"({"LevelRepoDev": [{"id": "a"}, {"id": "a"}]})",
      R"({"LevelRepoDev": [{"id": "a", "name": null}]})",
      R"({"LevelRepoDev": [1]})",
      R"({"Notes": [{"text": "x"}, null]})",
  };
  for (const char* data : cases) {
    SCOPED_TRACE(data);
    LogCapture().Clear();
    auto asset = MakeAsset(data);
    EXPECT_FALSE(asset->Init({}, MakeReader(Reader::Mini)));
    EXPECT_EQ(LogCapture().Count(LogLevel::Error), 1u);
    EXPECT_FALSE(asset->HasData());
  }
  // The log was cleared at the start of the last pass, so this message comes from the final case,
  // where the null is at index 1.
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "row 1 of sheet 'Notes' is not an object"));
  // A non-list value under a sheet nobody described is skipped by the strict reader.
  EXPECT_TRUE(MakeAsset(R"({"Other": 5, "Notes": []})")->Init({}, MakeReader(Reader::Mini)));
}

TEST_F(RSDAssetTest, LenientReaderDropsDuplicatesAndRecordsFieldNames) {
  // Of the four rows, index 1 repeats the id "a" and is dropped, and the null at index 2 gives no
  // row. The two survivors are indexes 0 and 3, and the last one answers to "3": positions count
  // the source rows, skipped ones included.
  auto asset = MakeAsset(R"({"LevelRepoDev": [{"id": "a", "name": "first", "moves": 1},
                                             {"id": "a", "name": "second"}, null, {"id": null, "name": "n"}],
                            "Other": []})");
  ASSERT_TRUE(asset->Init({}, MakeReader(Reader::Lit)));
  auto rows = asset->GetSheet<LevelRow>("LevelRepoDev");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->name, "first");
  EXPECT_EQ(asset->GetFromSheet<LevelRow>("3")->name, "n");  // a null id is empty: the position
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Duplicated Id. Sheet LevelRepoDev has already contained id a"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Error parsing sheet LevelRepoDev 0. Field names missing\n"));
  EXPECT_EQ(asset->GetFieldNames<LevelRow>(), std::vector<std::string>{"name"});
  EXPECT_TRUE(asset->GetFieldNames<NumberedRow>().empty());
  // Every member must be a list, described or not.
  EXPECT_FALSE(asset->DeserializeData(R"({"Other": 5})"));
}

TEST_F(RSDAssetTest, DefaultsAndTheirLogLines) {
  auto asset = MakeAsset(kLevels);
  // Passing no serializer makes Init create the lenient one itself, which the log line confirms.
  ASSERT_TRUE(asset->Init({}, nullptr));
  EXPECT_TRUE(LogCapture().Contains("[RSDAsset] Init : Initializing default RSD serializer 'RSDSerializerDefaultLit'"));
  EXPECT_EQ(asset->GetSheet<LevelRow>().size(), 3u);

  RSDSerializerDefaultMini mini;
  EXPECT_TRUE(LogCapture().Contains("[RSDSerializerDefaultMini] Creating default converter 'RSDConverterDefault' ..."));

  auto empty = MakeAsset("");
  // An asset with no text fails Init without logging an error, unlike malformed text, which is
  // logged.
  EXPECT_FALSE(empty->Init({}, MakeReader(Reader::Mini)));
  EXPECT_TRUE(empty->GetSheet<LevelRow>("LevelRepoDev").empty());  // no data yet: silent
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(RSDAssetTest, LoadsFromContentThroughTheAssetTable) {
  // The asset path below is relative, so the content root has to be set before Load.
  Engine::Paths::SetContentRoot(KEL_TEST_DATA_DIR);
  auto asset = Engine::Assets::Load<RSDAsset>("sheets/levels.json");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->ServerURL(), "https://sheets.example.invalid/exec");
  ASSERT_EQ(asset->SheetDescriptions().size(), 2u);
  EXPECT_EQ(asset->SheetDescriptions()[1].MajorDimension(), RSDSheetDesc::Dimension::Columns);
  ASSERT_TRUE(asset->Init({}, std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
  EXPECT_EQ(Ids(asset->GetSheet<LevelRow>()), (std::vector<std::string>{"forest_1", "cave_2", "sea_3"}));
  EXPECT_EQ(asset->GetFromSheet<NoteRow>("1")->text, "second");
}

TEST_F(RSDAssetTest, FindGivesTheFirstMatch) {
  auto asset = MakeAsset(kLevels);
  ASSERT_TRUE(asset->Init({}, MakeReader(Reader::Mini)));
  auto rows = asset->GetSheet<LevelRow>();
  // The rows with 20 and 35 moves both pass the test; the one earlier in the list is returned.
  EXPECT_EQ(IListExtensionRSD::Find(rows, [](const LevelRow& r) { return r.moves > 10; })->id, "forest_1");
  EXPECT_EQ(IListExtensionRSD::Find(rows, [](const LevelRow& r) { return r.moves > 100; }), nullptr);
}

}  // namespace
