#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/task.hpp"
#include "games/framework/currency.hpp"

namespace Games::Framework {

// The game's balances by type. A type that was never registered is a caller's mistake: it is
// logged and reads as no currency (no name, no balance, never enough) instead of failing.
class CurrencyRepository {
 public:
  // Registers the currency under its type; a second one of the same type (or null) is refused
  // with an error line and false.
  bool AddCurrency(std::shared_ptr<Currency> currency);

  std::shared_ptr<Currency> GetCurrency(CurrencyType type) const;
  bool HasCurrencyType(CurrencyType type) const;
  std::string GetCurrencyName(CurrencyType type) const;
  std::vector<CurrencyType> CurrencyTypes() const;
  std::vector<std::shared_ptr<Currency>> Currencies() const;

  // Clamped to 0..maximum; listeners are told.
  void SetAmount(CurrencyType type, float amount);
  void AddAmount(CurrencyType type, float amount, bool invokeEvent);
  // Adds with notification; a positive amount is also logged ("Earn ...") and broadcast as
  // "srccur" with (type, amount, location, productId).
  void AddAmount(CurrencyType type, float amount, const std::string& location, const std::string& productId);
  // Never below 0; listeners are told.
  void SubstractAmount(CurrencyType type, float amount);
  // Subtracts with notification; a positive amount is also logged ("Use ...") and broadcast as
  // "sinkcur" with (type, amount, location, productId).
  void SubstractAmount(CurrencyType type, float amount, const std::string& location, const std::string& productId);

  // Whether the balance covers `amount` exactly as it stands: a balance of 1.5 does not cover 2,
  // though its rounded-up total reads 2, since spending 2 would take more than the player has.
  bool HasEnough(CurrencyType type, float amount) const;

 private:
  Currency* Find(CurrencyType type) const;

  std::map<CurrencyType, std::shared_ptr<Currency>> currencies_;
};

// A source of whole balances by type; declared for the game's vocabulary, implemented by none.
class ICurrencyRepository {
 public:
  virtual ~ICurrencyRepository() = default;
  virtual Engine::Task<int> Get(CurrencyType type) = 0;

 protected:
  ICurrencyRepository() = default;
  ICurrencyRepository(const ICurrencyRepository&) = default;
  ICurrencyRepository& operator=(const ICurrencyRepository&) = default;
};

}  // namespace Games::Framework
