#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "kel/remote_config/remote_config.hpp"
#include "kel/sheet/rsd_asset.hpp"

namespace Kel::RemoteConfig {

// One key/value row of a configuration sheet; filled by the sheet reader.
struct SheetConfigData {
  std::string Id;
  std::string Value;

  // Declares the row type ("Kel.RemoteConfig.SheetConfigData") for sheet descriptions (idempotent).
  static void RegisterRowType();
};

// The stored text of one key, parsed on every typed read: numbers strictly in the invariant
// format (surrounding blanks and a leading sign allowed, nothing else), truth values as True or
// False in any letter case. Anything else, or a number out of the type's range, throws
// Engine::FormatException.
class SheetConfigValue final : public IRemoteConfigValue {
 public:
  SheetConfigValue(std::string paramKey, std::string paramValue)
      : paramKey_(std::move(paramKey)), paramValue_(std::move(paramValue)) {}

  float Float() const override;
  double Double() const override;
  std::int32_t Int() const override;
  std::int64_t Long() const override;
  std::string String() const override { return paramValue_; }
  bool Boolean() const override;

  const std::string& Key() const { return paramKey_; }

 private:
  std::string paramKey_;
  std::string paramValue_;
};

// Values from the SheetConfigData rows of one sheet-data asset; Fetch refreshes the asset's rows
// from its web service.
class SheetConfigRepository final : public IConfig {
 public:
  explicit SheetConfigRepository(std::shared_ptr<Kel::Sheet::RSDAsset> sheetData);

  // A key the sheet does not hold (logged by the lookup) gives an empty text, whose typed reads
  // throw like any other text that does not parse.
  std::unique_ptr<IRemoteConfigValue> GetValue(std::string_view paramKey) const override;

  // Completes once the request has ended, whatever its outcome; an error while starting the
  // request (an asset without a server address) fails the task.
  Engine::Task<> Fetch() override;

 private:
  static Engine::Task<> Refresh(std::shared_ptr<Kel::Sheet::RSDAsset> sheetData);
  std::shared_ptr<Kel::Sheet::RSDAsset> sheetData_;
};

}  // namespace Kel::RemoteConfig
