/*
 * Carries out earning and spending against the currency repository and shows the player a notice
 * of the outcome. Source puts up its notice and then adds; Sink first asks the repository whether
 * the balance is enough, and only then shows the notice, subtracts and answers true. Both notice
 * helpers catch standard exceptions and log them, so that a dialog problem does not cut off the
 * balance change that comes after the notice.
 */
#include "games/framework/currency_consumer.hpp"

#include <exception>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "kel/localization/localize_extensions.hpp"
#include "visualflow/services/auto_hide_notification_dialog.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace Games::Framework {

namespace {

using VisualFlow::Services::AutoHideNotificationDialog;
using VisualFlow::Services::DialogId;
using VisualFlow::Services::NotificationOkDialog;

// The sign is passed in because amounts are not negative here: a spend of 3 hints arrives as "-"
// and 3. Hints get kOtherSprite, like each type but Coin.
std::string ChangeText(const char* sign, CurrencyType type, float amount) {
  return sign + Engine::Format("{0}", amount) +
         (type == CurrencyType::Coin ? LocalCurrencyConsumer::kCoinSprite : LocalCurrencyConsumer::kOtherSprite);
}

// Not a number, or below zero: an amount no change can be made of.
bool IsRefused(float amount) { return !(amount >= 0.0f); }

}  // namespace

LocalCurrencyConsumer::LocalCurrencyConsumer(std::shared_ptr<CurrencyRepository> currencyRepository,
                                             Engine::Ref<VisualFlow::Services::DialogManager> dialogManager)
    : currencyRepository_(std::move(currencyRepository)), dialogManager_(std::move(dialogManager)) {}

void LocalCurrencyConsumer::ShowChange(const std::string& text) {
  try {
    // Locked anew for each notice, so a manager that has gone by then is met as null and logged.
    if (auto manager = dialogManager_.Lock()) {
      Engine::Ref<AutoHideNotificationDialog> dialog;
      // The dialog comes back through the second argument and may be unset, hence the second lock
      // before its text is written.
      manager->TryShowModalDialog(DialogId::GenericAutoHide, dialog);
      if (auto shown = dialog.Lock()) shown->SetText(text);
      return;
    }
    Engine::Log::Error("LocalCurrencyConsumer: no dialog manager; the notice is not shown");
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("LocalCurrencyConsumer: the notice could not be shown: ") + error.what());
  }
}

// Takes the same steps as ShowChange, with a separate body because the dialog type and its text
// setter differ.
void LocalCurrencyConsumer::ShowNotEnough(const std::string& content) {
  try {
    if (auto manager = dialogManager_.Lock()) {
      Engine::Ref<NotificationOkDialog> dialog;
      manager->TryShowModalDialog(DialogId::GenericOkNoTitle, dialog);
      if (auto shown = dialog.Lock()) shown->SetContentText(content);
      return;
    }
    Engine::Log::Error("LocalCurrencyConsumer: no dialog manager; the notice is not shown");
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("LocalCurrencyConsumer: the notice could not be shown: ") + error.what());
  }
}

Engine::Task<> LocalCurrencyConsumer::Source(CurrencyType currencyType, float amount) {
  // IsRefused negates a >= test, so NaN, which fails every comparison, is refused as well. Zero
  // passes and still shows its notice.
  if (IsRefused(amount)) {
    Engine::Log::Error("LocalCurrencyConsumer: refused to add " + Engine::Format("{0}", amount) + " " +
                       CurrencyTypeName(currencyType));
    co_return;
  }
  ShowChange(ChangeText("+", currencyType, amount));
  if (currencyRepository_) currencyRepository_->AddAmount(currencyType, amount, true);
  co_return;
}

Engine::Task<bool> LocalCurrencyConsumer::Sink(CurrencyType currencyType, float amount) {
  if (IsRefused(amount)) {
    Engine::Log::Error("LocalCurrencyConsumer: refused to spend " + Engine::Format("{0}", amount) + " " +
                       CurrencyTypeName(currencyType));
    co_return false;
  }
  // Checked before subtracting because the repository stops at 0 and reports no shortfall: with a
  // balance of 3, a spend of 5 has to fail here, not leave 0 and count as paid.
  if (currencyRepository_ && currencyRepository_->HasEnough(currencyType, amount)) {
    ShowChange(ChangeText("-", currencyType, amount));
    currencyRepository_->SubstractAmount(currencyType, amount);
    co_return true;
  }
  // An unregistered type also gives an empty name, so it ends in the same notice as a null
  // repository.
  const std::string name = currencyRepository_ ? currencyRepository_->GetCurrencyName(currencyType) : std::string();
  ShowNotEnough(Kel::Localization::Localize("NotEnoughCurrency", name));
  Engine::Log::Error("Not enough mATH " + Engine::Format("{0}", amount));
  co_return false;
}

Engine::Task<bool> LocalCurrencyConsumer::HasEnough(CurrencyType currencyType, float amount) {
  // Only asks, with no notice and no change. Without a repository the answer is false.
  co_return currencyRepository_ && currencyRepository_->HasEnough(currencyType, amount);
}

}  // namespace Games::Framework
