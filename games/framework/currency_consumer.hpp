#pragma once
#include <memory>
#include <string>

#include "engine/tasks/task.hpp"
#include "games/framework/currency_repository.hpp"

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

// The notices the consumer shows, as texts ready to display.
class ICurrencyNotices {
 public:
  virtual ~ICurrencyNotices() = default;
  // A short notice that hides itself ("+2" with the currency's sprite tag); one per call, even
  // while another still shows.
  virtual void ShowChange(const std::string& text) = 0;
  // The not-enough notice: an OK dialog without title.
  virtual void ShowNotEnough(const std::string& content) = 0;

 protected:
  ICurrencyNotices() = default;
  ICurrencyNotices(const ICurrencyNotices&) = default;
  ICurrencyNotices& operator=(const ICurrencyNotices&) = default;
};

// The consumer over the game's own repository.
class LocalCurrencyConsumer final : public ICurrencyConsumer {
 public:
  // The sprite tags of the notices: coins, and every other currency.
  static constexpr const char* kCoinSprite = "<sprite name=\"dialogIcon_0\">";
  static constexpr const char* kOtherSprite = "<sprite name=\"dialogIcon_1\">";

  LocalCurrencyConsumer(std::shared_ptr<CurrencyRepository> currencyRepository,
                        std::shared_ptr<ICurrencyNotices> notices);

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
  std::shared_ptr<ICurrencyNotices> notices_;
};

}  // namespace Games::Framework
