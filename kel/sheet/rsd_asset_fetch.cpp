/*
 * Requests the asset's sheets from the web service and applies the answer to the asset. PullData
 * builds the request from the sheet descriptions and hands the fetch a callback. When the answer
 * comes, the callback looks the asset up again, checks the text's shape, then deserializes and
 * caches as asked. The two shorter calls are PullData with fixed flags and the default time limit.
 */
#include "kel/sheet/rsd_asset_fetch.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/net/http.hpp"
#include "engine/registry/type_registry.hpp"

namespace Kel::Sheet {

using Engine::Log;

namespace {

const char* DimensionName(RSDSheetDesc::Dimension dimension) {
  return dimension == RSDSheetDesc::Dimension::Columns ? "Columns" : "Rows";
}

// The reader's own faults may quote the text; checking the shape first keeps received text out of
// the log except as a short preview.
bool IsSheetObject(const std::string& text) {
  // Exceptions are switched off here, so bad text gives a discarded value and takes the logged
  // failure branch.
  const auto json = Engine::Json::parse(text, nullptr, false);
  if (!json.is_discarded() && json.is_object()) return true;
  Log::Error("[RSDAsset] PullData : received text is not a JSON object of sheets: '" +
             Engine::HttpLogPreview(text) + "'; the rows stay as they were");
  return false;
}

}  // namespace

std::string RSDAssetFetch::RequestData(const RSDAsset& asset) {
  std::string data;
  for (const auto& desc : asset.SheetDescriptions()) {
    // Each entry holds at least a colon, so the text is empty only before the first one.
    if (!data.empty()) data += ',';
    data += desc.SheetName() + ':' + DimensionName(desc.MajorDimension());
  }
  return data;
}

std::string RSDAssetFetch::RequestURL(const RSDAsset& asset) {
  return RSDFetchRequestSync(asset.ServerURL(), asset.SpreadsheetId(), RequestData(asset)).ConstructFetchSheetURL();
}

bool RSDAssetFetch::PullData(RSDAsset& asset, bool cache, bool deserialize, Completed onCompleted,
                             std::chrono::milliseconds timeLimit) {
  Log::Info(std::string("[RSDAsset] PullData : ") + (cache ? "Cache" : "Do not cache") + ", " +
            (deserialize ? "Deserialize" : "Do not deserialize"));
  // Created before the ownership check, so an empty server address throws here and the callback is
  // not called.
  auto request = RSDFetchRequest::Create(asset.ServerURL(), asset.SpreadsheetId(), RequestData(asset), asset.Parent());
  request->SetTimeLimit(timeLimit);

  // The answer can come many frames later, so the callback holds the asset weakly and does not
  // keep it alive.
  const std::weak_ptr<Engine::Object> weak = asset.weak_from_this();
  if (weak.expired()) {
    Log::Error("[RSDAsset] PullData : the asset is not shared-owned, so no answer could reach it");
    if (onCompleted) onCompleted(false);
    return false;
  }
  return request->Fetch([weak, cache, deserialize, onCompleted](bool success, const std::string& text) {
    bool applied = success;
    if (success) {
      const auto owner = weak.lock();
      // An object can be marked destroyed while references to it remain, so a successful lock
      // alone is not enough.
      auto* target = owner && !owner->IsDestroyed() ? dynamic_cast<RSDAsset*>(owner.get()) : nullptr;
      if (!target) {
        Log::Warning("[RSDAsset] PullData : the asset is gone; the answer is dropped");
        applied = false;
      } else if (!IsSheetObject(text)) {
        applied = false;
      } else {
        if (deserialize) applied = target->DeserializeData(text);
        // Text the reader refused is not kept either, so the next start does not fail on it.
        if (applied && cache) target->SetCachedJsonData(text);
      }
    }
    if (onCompleted) onCompleted(applied);
  });
}

bool RSDAssetFetch::PullData(RSDAsset& asset, Completed onCompleted) {
  return PullData(asset, false, true, std::move(onCompleted));
}

bool RSDAssetFetch::PullDataAndCache(RSDAsset& asset, Completed onCompleted) {
  return PullData(asset, true, false, std::move(onCompleted));
}

}  // namespace Kel::Sheet
