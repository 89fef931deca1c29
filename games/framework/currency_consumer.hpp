#pragma once
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/tasks/task.hpp"
#include "games/framework/currency_repository.hpp"
#include "visualflow/services/dialog_manager.hpp"

namespace Games::Framework {

// What screens use to earn and spend: every change also shows a short notice. All three finish
// in the frame they are called in.
class ICurrencyConsumer {
 public:
  virtual ~ICurrencyConsumer() = default;
  virtual Engine::Task<> Source(CurrencyType currencyType, float amount) = 0;
  virtual Engine::Task<bool> Sink(CurrencyType currencyType, float amount) = 0;
  virtual Engine::Task<bool> HasEnough(CurrencyType currencyType, float amount) = 0;

 protected:
  ICurrencyConsumer() = default;
  ICurrencyConsumer(const ICurrencyConsumer&) = default;
  ICurrencyConsumer& operator=(const ICurrencyConsumer&) = default;
};

// The consumer over the game's own repository. Its notices go through the dialog manager: the
// auto-hiding notice (`DialogId::GenericAutoHide`, one per change, even while another shows) and
// the OK notice without title (`DialogId::GenericOkNoTitle`). A notice that cannot be shown (no
// manager, no dialog data) is logged and the balance still changes: a missing dialog never costs
// the player a gain or turns a spend into a failure.
class LocalCurrencyConsumer final : public ICurrencyConsumer {
 public:
  // The sprite tags of the notices: coins, and every other currency.
  static constexpr const char* kCoinSprite = "<sprite name=\"dialogIcon_0\">";
  static constexpr const char* kOtherSprite = "<sprite name=\"dialogIcon_1\">";

  LocalCurrencyConsumer(std::shared_ptr<CurrencyRepository> currencyRepository,
                        Engine::Ref<VisualFlow::Services::DialogManager> dialogManager);

  // Shows "+<amount><sprite>" and adds the amount. A negative or NaN amount is refused with an
  // error line before any notice, since nothing would be added.
  Engine::Task<> Source(CurrencyType currencyType, float amount) override;
  // Spends the amount when the balance covers it exactly (a balance of 1.5 does not cover 2):
  // shows "-<amount><sprite>", subtracts and answers true. Otherwise shows the localized
  // "NotEnoughCurrency" with the currency's name, logs "Not enough mATH <amount>" and answers
  // false. A negative or NaN amount is a failure: logged, nothing shown or changed, false.
  Engine::Task<bool> Sink(CurrencyType currencyType, float amount) override;
  Engine::Task<bool> HasEnough(CurrencyType currencyType, float amount) override;

 private:
  std::shared_ptr<CurrencyRepository> currencyRepository_;
  void ShowChange(const std::string& text);
  void ShowNotEnough(const std::string& content);

  Engine::Ref<VisualFlow::Services::DialogManager> dialogManager_;
};

}  // namespace Games::Framework
