/*
 * Supplies the localization tests with a service built over a small in-memory sheet. SetUp
 * registers the engine, sheet and localization types, parses the JSON into a sheet asset, and then
 * builds the service on it. Tests that need other data, even malformed data, call MakeSheet and
 * construct their own service.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/registry/type_registry.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "kel/localization/localization_data.hpp"
#include "kel/localization/localization_service.hpp"
#include "kel/localization/register_localization_types.hpp"
#include "kel/localization/text_localizer.hpp"
#include "kel/sheet/register_sheet_types.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "tests/support/kel_fixture.hpp"

namespace LocalizationTests {

// Two localization sheets. Korean is empty in every row; "empty_fr" has no French text,
// "no_en" no English one; "bad" is a broken format in English.
inline const char* kSheets = R"({
  "UI": [
    {"Id": "play", "English": "Play", "Vietnamese": "Choi", "French": "Jouer"},
    {"Id": "empty_fr", "English": "Only English", "French": ""},
    {"Id": "no_en", "English": "", "French": "Seulement"},
    {"Id": "level_n", "English": "Level {0}", "French": "Niveau {0}"},
    {"Id": "bad", "English": "Broken {1} {", "French": "{0:"}
  ],
  "Shop": [
    {"Id": "coins", "English": "{0} coins, {{free}}", "German": "{0} Münzen"}
  ]
})";

class LocalizationTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::RegisterEngineTypes();
    Kel::Sheet::RegisterSheetTypes(Engine::TypeRegistry::Instance());
    Kel::Localization::RegisterLocalizationTypes(Engine::TypeRegistry::Instance());
    sheet_ = MakeSheet(kSheets);
    service_ = std::make_shared<Kel::Localization::LocalizationService>(sheet_.get());
    // Drops whatever was logged during set-up, so that tests can count errors from zero.
    LogCapture().Clear();
  }
  // The JSON may vary, but the sheet names are fixed to "UI" and "Shop". One row type is given by
  // its full name and the other by its short name, so both forms have to resolve through the type
  // registry.
  static std::shared_ptr<Kel::Sheet::RSDAsset> MakeSheet(const std::string& json) {
    auto sheet = std::make_shared<Kel::Sheet::RSDAsset>();
    sheet->SetSheetDescriptions({Kel::Sheet::RSDSheetDesc("UI", "Kel.Localization.LocalizationData"),
                                 Kel::Sheet::RSDSheetDesc("Shop", "LocalizationData")});
    sheet->SetCachedJsonData(json);
    sheet->Init({}, std::make_shared<Kel::Sheet::RSDSerializerDefaultMini>(std::make_shared<Kel::Sheet::RSDConverterAOT>()));
    return sheet;
  }
  // The service receives a raw pointer to this sheet. Being declared first, the sheet is released
  // after the fixture's own hold on the service.
  std::shared_ptr<Kel::Sheet::RSDAsset> sheet_;
  std::shared_ptr<Kel::Localization::LocalizationService> service_;
};

}  // namespace LocalizationTests
