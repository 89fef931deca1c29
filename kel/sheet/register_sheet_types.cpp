/*
 * Publishes the sheet enum, the sheet description and the asset to the type registry, pairing each
 * member pointer with a text name.
 */
#include "kel/sheet/register_sheet_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/sheet/rsd_asset.hpp"

namespace Kel::Sheet {

void RegisterSheetTypes(Engine::TypeRegistry& registry) {
  registry.RegisterEnum<RSDSheetDesc::Dimension>(
      "Kel.Sheet.RSDSheetDesc.Dimension",
      {{"Rows", RSDSheetDesc::Dimension::Rows}, {"Columns", RSDSheetDesc::Dimension::Columns}});
  registry.Register<RSDSheetDesc>("Kel.Sheet.RSDSheetDesc")
      .Field("_sheetName", &RSDSheetDesc::_sheetName)
      .Field("_targetClass", &RSDSheetDesc::_targetClass)
      .Field("_majorDimension", &RSDSheetDesc::_majorDimension)
      .Field("_fieldNames", &RSDSheetDesc::_fieldNames);
  // Only asset data is declared. The parsed rows, the type lookup, the parent and the serializer
  // are runtime state, which Init and DeserializeData set up again.
  registry.Register<RSDAsset>("Kel.Sheet.RSDAsset")
      .Base<Engine::DataAsset>()
      .Field("_serverURL", &RSDAsset::_serverURL)
      .Field("_spreadsheetId", &RSDAsset::_spreadsheetId)
      .Field("_idLookupFileName", &RSDAsset::_idLookupFileName)
      .Field("_sheets", &RSDAsset::_sheets)
      .Field("_cachedJsonData", &RSDAsset::_cachedJsonData);
}

}  // namespace Kel::Sheet
