#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kel/localization/i_localization_service.hpp"

namespace Kel::Sheet {
class RSDAsset;
}

namespace Kel::Localization {

// Every text of every localization sheet, one table per supported language, built once. Texts
// come in the current language, from English when the current language has no table.
class LocalizationService : public ILocalizationService {
 public:
  // `sheet` must already be initialised; null or unreadable sheets give empty tables.
  explicit LocalizationService(const Sheet::RSDAsset* sheet);

  using ILocalizationService::GetLocalizedString;

  SystemLanguage CurrentLanguage() const override { return currentLanguage_; }
  void Register(const std::shared_ptr<ILocalizable>& localizable) override;
  void Unregister(const ILocalizable* localizable) override;
  void SetLanguage(SystemLanguage language) override;
  bool SupportLanguage(SystemLanguage language) const override;
  void ApplyCurrentLanguage() override;
  std::string GetLocalizedString(std::string_view id) override;
  std::string GetLocalizedString(std::string_view id, FormatParameters parameters) override;
  void ClearListeners() override;

  // The text in `language` with parameters; the English fallback of the call above.
  std::string GetLocalizedString(std::string_view id, SystemLanguage language, FormatParameters parameters);

  // Live registrations (a listener registered twice counts twice).
  size_t ListenerCount() const;

 private:
  using Table = std::unordered_map<std::string, std::string>;
  std::string GetLocalizedString(std::string_view id, SystemLanguage language);
  const Table* TableOf(SystemLanguage language) const;

  struct Listener {
    std::weak_ptr<ILocalizable> target;
    const ILocalizable* identity = nullptr;  // compared only, never dereferenced
  };

  SystemLanguage currentLanguage_ = SystemLanguage::English;
  std::vector<Listener> listeners_;
  std::unordered_map<SystemLanguage, Table> lookup_;
};

// Does nothing; every text is empty and no language is supported.
class NullLocalizationService : public ILocalizationService {
 public:
  using ILocalizationService::GetLocalizedString;
  SystemLanguage CurrentLanguage() const override { return SystemLanguage::English; }
  void Register(const std::shared_ptr<ILocalizable>&) override {}
  void Unregister(const ILocalizable*) override {}
  void SetLanguage(SystemLanguage) override {}
  bool SupportLanguage(SystemLanguage) const override { return false; }
  void ApplyCurrentLanguage() override {}
  std::string GetLocalizedString(std::string_view) override { return {}; }
  std::string GetLocalizedString(std::string_view, FormatParameters) override { return {}; }
  void ClearListeners() override {}
};

// The language the game starts in: the device's when the service supports it, else English.
inline SystemLanguage StartingLanguage(const ILocalizationService& service, SystemLanguage device) {
  return service.SupportLanguage(device) ? device : SystemLanguage::English;
}

}  // namespace Kel::Localization
