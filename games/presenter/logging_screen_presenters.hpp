#pragma once
#include <string>

#include "engine/core/log.hpp"
#include "kel/ui/base_view_presenter.hpp"

namespace Games {

// The screens the game presenter builds that the game core only registers and shows, until the
// screens' own exist: no views, each show and hide written to the log as "[<Presenter>] Show".
// One class per screen, since the scene presenter keys its presenters by class.
template <class Tag>
class LoggingScreenPresenter final : public Kel::UI::BaseViewPresenter {
 public:
  using BaseViewPresenter::BaseViewPresenter;

 protected:
  void AddViews() override {}
  void AddChildren() override {}
  void OnShow() override { Engine::Log::Info(std::string("[") + Tag::kName + "] Show"); }
  void OnHide() override { Engine::Log::Info(std::string("[") + Tag::kName + "] Hide"); }
};

struct SettingScreenTag {
  static constexpr const char* kName = "SettingViewPresenter";
};
struct PauseScreenTag {
  static constexpr const char* kName = "PauseViewPresenter";
};
struct SelectLevelScreenTag {
  static constexpr const char* kName = "SelectLevelPresenter";
};
struct PremiumScreenTag {
  static constexpr const char* kName = "PremiumViewPresenter";
};

using LoggingSettingViewPresenter = LoggingScreenPresenter<SettingScreenTag>;
using LoggingPauseViewPresenter = LoggingScreenPresenter<PauseScreenTag>;
using LoggingSelectLevelPresenter = LoggingScreenPresenter<SelectLevelScreenTag>;
using LoggingPremiumViewPresenter = LoggingScreenPresenter<PremiumScreenTag>;

}  // namespace Games
