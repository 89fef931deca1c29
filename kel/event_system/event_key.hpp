#pragma once
#include <string>
#include <string_view>

#include "kel/event_system/event_types.hpp"

namespace Kel::EventSystem {

// An event name together with the argument types its broadcasts declare. Using it with the
// Messenger fixes the signature at compile time; it also converts to the plain name.
template <typename... Args>
struct EventName {
  std::string_view name;

  constexpr operator std::string_view() const noexcept { return name; }
};

// Every event name of the game. Events that nobody sends or listens to carry no argument types
// (plain names); a caller that starts using one states its types at the call.
struct EventKey {
  EventKey() = delete;

  static constexpr EventName<> LevelWin{"lvwin"};
  static constexpr EventName<> LevelComplete{"lvcomplete"};
  static constexpr std::string_view LevelLose{"lvlose"};
  static constexpr std::string_view CompleteStage{"comlstage"};
  static constexpr std::string_view ShowContinueStage{"losestage"};
  static constexpr EventName<> LevelCompleteBonus{"lvbncoml"};
  // The level's order.
  static constexpr EventName<int> PlayLevel{"playlv"};
  static constexpr EventName<> PlayAgain{"playAgain"};
  static constexpr EventName<bool> PlayLevelAgain{"playlvagain"};
  // The premium level's order.
  static constexpr EventName<int> PlayPremiumLevel{"playpremiumlevel"};
  // Currency, amount, location, product id.
  static constexpr EventName<CurrencyType, float, std::string, std::string> SourceCurrency{"srccur"};
  static constexpr EventName<CurrencyType, float, std::string, std::string> SinkCurrency{"sinkcur"};
  static constexpr std::string_view CallOnFingerTap{"calltap"};
  static constexpr std::string_view GoToMap{"gotomap"};
  static constexpr std::string_view UseHelp{"ushel"};
  static constexpr EventName<> Rate{"rate"};
  static constexpr EventName<> Hint{"hint"};
  static constexpr EventName<> Skip{"skip"};
  static constexpr EventName<> SkipLevel{"skiplv"};
  static constexpr EventName<> ClearLevel{"clearlv"};
  static constexpr EventName<> CloseMenuView{"closemenuview"};
  static constexpr EventName<> PlayWinParticle{"playwinparticle"};
  static constexpr EventName<bool> ShowGamePlayElement{"showgameplayelement"};
  static constexpr std::string_view PlayTimeline{"playTimeline"};
  static constexpr EventName<> LevelFailed{"lvfalse"};
  static constexpr EventName<> Revive{"revive"};
  static constexpr EventName<> ShowHint{"showhint"};
  static constexpr EventName<> TurnOffTimer{"turnofftimer"};
  static constexpr EventName<> UpdateProgressBar{"updateprogressbar"};
  static constexpr EventName<> ResetProgressBar{"resetprogressbar"};
  static constexpr EventName<> MinusHeart{"minusheart"};
  static constexpr EventName<> ShowTimeOutDialog{"showtimeoutdialog"};
  static constexpr EventName<> ShowOutOfLiveDialog{"showoutoflivedialog"};
  static constexpr EventName<> HidePremiumView{"hidepremiumview"};
  // The premium level's order.
  static constexpr EventName<int> UnlockPremiumLevel{"unlockpremiumlevel"};
  static constexpr EventName<SheetShopData> UpdateEraser{"updateEraser"};
};

}  // namespace Kel::EventSystem
