#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "kel/sheet/rsd_asset.hpp"
#include "kel/sheet/rsd_fetch_request.hpp"

namespace Kel::Sheet {

// Fresh rows for a sheet-data asset from its spreadsheet web service. The request runs on the
// owner component the asset was bound to with Init (asynchronous, once per frame) or, without
// one, blocks the calling thread. The asset must be shared-owned (as engine objects are); a
// completion that arrives after the asset is gone reports false and touches nothing.
class RSDAssetFetch {
 public:
  using Completed = std::function<void(bool)>;

  // Requests all sheets of the asset. On success, `cache` keeps the received text as the asset's
  // embedded JSON (in memory) and `deserialize` replaces its rows. Received text that is not a
  // JSON object of sheets, or that the asset's reader refuses, changes nothing and reports false.
  // Returns what the request's Fetch returns (always false for an asynchronous one). An empty
  // server address throws std::invalid_argument.
  static bool PullData(RSDAsset& asset, bool cache, bool deserialize, Completed onCompleted,
                       std::chrono::milliseconds timeLimit = RSDFetchRequest::kDefaultTimeLimit);
  // Not caching, deserializing.
  static bool PullData(RSDAsset& asset, Completed onCompleted);
  // Caching, not deserializing.
  static bool PullDataAndCache(RSDAsset& asset, Completed onCompleted);

  // "Name:Rows,Other:Columns": every sheet with its major dimension, in description order.
  static std::string RequestData(const RSDAsset& asset);
  // The address PullData requests.
  static std::string RequestURL(const RSDAsset& asset);
};

}  // namespace Kel::Sheet
