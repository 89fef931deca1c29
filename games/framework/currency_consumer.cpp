#include "games/framework/currency_consumer.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "kel/localization/localize_extensions.hpp"

namespace Games::Framework {

namespace {

std::string ChangeText(const char* sign, CurrencyType type, float amount) {
  return sign + Engine::Format("{0}", amount) +
         (type == CurrencyType::Coin ? LocalCurrencyConsumer::kCoinSprite : LocalCurrencyConsumer::kOtherSprite);
}

// Not a number, or below zero: an amount no change can be made of.
bool IsRefused(float amount) { return !(amount >= 0.0f); }

}  // namespace

LocalCurrencyConsumer::LocalCurrencyConsumer(std::shared_ptr<CurrencyRepository> currencyRepository,
                                             std::shared_ptr<ICurrencyNotices> notices)
    : currencyRepository_(std::move(currencyRepository)), notices_(std::move(notices)) {}

Engine::Task<> LocalCurrencyConsumer::Source(CurrencyType currencyType, float amount) {
  if (IsRefused(amount)) {
    Engine::Log::Error("LocalCurrencyConsumer: refused to add " + Engine::Format("{0}", amount) + " " +
                       CurrencyTypeName(currencyType));
    co_return;
  }
  if (notices_) notices_->ShowChange(ChangeText("+", currencyType, amount));
  if (currencyRepository_) currencyRepository_->AddAmount(currencyType, amount, true);
  co_return;
}

Engine::Task<bool> LocalCurrencyConsumer::Sink(CurrencyType currencyType, float amount) {
  if (IsRefused(amount)) {
    Engine::Log::Error("LocalCurrencyConsumer: refused to spend " + Engine::Format("{0}", amount) + " " +
                       CurrencyTypeName(currencyType));
    co_return false;
  }
  if (currencyRepository_ && currencyRepository_->HasEnough(currencyType, amount)) {
    if (notices_) notices_->ShowChange(ChangeText("-", currencyType, amount));
    currencyRepository_->SubstractAmount(currencyType, amount);
    co_return true;
  }
  const std::string name = currencyRepository_ ? currencyRepository_->GetCurrencyName(currencyType) : std::string();
  if (notices_) notices_->ShowNotEnough(Kel::Localization::Localize("NotEnoughCurrency", name));
  Engine::Log::Error("Not enough mATH " + Engine::Format("{0}", amount));
  co_return false;
}

Engine::Task<bool> LocalCurrencyConsumer::HasEnough(CurrencyType currencyType, float amount) {
  co_return currencyRepository_ && currencyRepository_->HasEnough(currencyType, amount);
}

}  // namespace Games::Framework
