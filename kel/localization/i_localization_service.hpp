#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/format.hpp"
#include "engine/core/system_language.hpp"
#include "kel/services/i_service.hpp"

namespace Kel::Localization {

using Engine::SystemLanguage;

// Parameters of a composite text ("{0}", "{1}" ...), viewed for the duration of one call.
using FormatParameters = std::span<const Engine::FormatDetail::Arg>;

// Told whenever the language is set (and once at registration).
class ILocalizable {
 public:
  virtual ~ILocalizable() = default;
  virtual void OnLocalizing(SystemLanguage language) = 0;

 protected:
  ILocalizable() = default;
  ILocalizable(const ILocalizable&) = default;
  ILocalizable& operator=(const ILocalizable&) = default;
};

// Texts by id in the current language. Listeners are held weakly: one that dies without
// unregistering is skipped and dropped, never called.
class ILocalizationService : public Services::IService {
 public:
  virtual SystemLanguage CurrentLanguage() const = 0;
  virtual void Register(const std::shared_ptr<ILocalizable>& localizable) = 0;
  virtual void Unregister(const ILocalizable* localizable) = 0;
  virtual void SetLanguage(SystemLanguage language) = 0;
  virtual bool SupportLanguage(SystemLanguage language) const = 0;
  virtual void ApplyCurrentLanguage() = 0;
  virtual std::string GetLocalizedString(std::string_view id) = 0;
  virtual std::string GetLocalizedString(std::string_view id, FormatParameters parameters) = 0;
  virtual void ClearListeners() = 0;

  // Typed parameters: GetLocalizedString("level_n", 5).
  template <class First, class... Rest>
  std::string GetLocalizedString(std::string_view id, const First& first, const Rest&... rest) {
    const std::array<Engine::FormatDetail::Arg, 1 + sizeof...(Rest)> packed{Engine::FormatDetail::MakeArg(first),
                                                                            Engine::FormatDetail::MakeArg(rest)...};
    return GetLocalizedString(id, FormatParameters(packed));
  }
};

}  // namespace Kel::Localization
