/*
 * Keeps one Currency per type in a map and leaves the arithmetic and the limits to that object.
 * Reads and changes of a balance go through Find, which logs an unregistered type and gives null,
 * so each caller then supplies its own neutral answer or does nothing. The overloads with a
 * location and product id change the balance first and broadcast afterwards, so a handler that
 * reads the balance sees the new one.
 */
#include "games/framework/currency_repository.hpp"

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "kel/event_system/event_key.hpp"
#include "kel/event_system/messenger.hpp"

namespace Games::Framework {

std::string CurrencyTypeName(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coin:
      return "Coin";
    case CurrencyType::Hint:
      return "Hint";
  }
  // Reached by a value that matches no case, such as one cast from an integer; its number keeps
  // the log lines readable.
  return std::to_string(static_cast<int>(type));
}

bool CurrencyRepository::AddCurrency(std::shared_ptr<Currency> currency) {
  if (!currency) {
    Engine::Log::Error("CurrencyRepository: refused a null currency");
    return false;
  }
  // Copied out before the pointer is moved into the map below, so the key never depends on a
  // moved-from pointer.
  const auto type = currency->Type();
  if (currencies_.count(type) != 0) {
    Engine::Log::Error("CurrencyRepository: a currency of type " + CurrencyTypeName(type) + " is already registered");
    return false;
  }
  currencies_.emplace(type, std::move(currency));
  return true;
}

// The pointer is borrowed: the map keeps ownership, and no method here removes or replaces an
// entry.
Currency* CurrencyRepository::Find(CurrencyType type) const {
  const auto it = currencies_.find(type);
  if (it != currencies_.end()) return it->second.get();
  Engine::Log::Error("CurrencyRepository: no currency of type " + CurrencyTypeName(type) + " is registered");
  return nullptr;
}

std::shared_ptr<Currency> CurrencyRepository::GetCurrency(CurrencyType type) const {
  // Find does the test and writes the error line; at() cannot throw after it, because the type was
  // found.
  return Find(type) ? currencies_.at(type) : nullptr;
}

// Asks the map directly and not through Find, so probing for a type leaves no error line.
bool CurrencyRepository::HasCurrencyType(CurrencyType type) const { return currencies_.count(type) != 0; }

std::string CurrencyRepository::GetCurrencyName(CurrencyType type) const {
  const auto* currency = Find(type);
  return currency ? currency->Name() : std::string();
}

// The map is walked in key order, so the types come out ascending, and Currencies() lists its
// entries in the same order.
std::vector<CurrencyType> CurrencyRepository::CurrencyTypes() const {
  std::vector<CurrencyType> types;
  for (const auto& [type, currency] : currencies_) types.push_back(type);
  return types;
}

std::vector<std::shared_ptr<Currency>> CurrencyRepository::Currencies() const {
  std::vector<std::shared_ptr<Currency>> all;
  for (const auto& [type, currency] : currencies_) all.push_back(currency);
  return all;
}

void CurrencyRepository::SetAmount(CurrencyType type, float amount) {
  if (auto* currency = Find(type)) currency->SetAmount(amount, true);
}

void CurrencyRepository::AddAmount(CurrencyType type, float amount, bool invokeEvent) {
  if (auto* currency = Find(type)) currency->Add(amount, invokeEvent);
}

void CurrencyRepository::AddAmount(CurrencyType type, float amount, const std::string& location,
                                   const std::string& productId) {
  auto* currency = Find(type);
  if (!currency) return;
  currency->Add(amount, true);
  // Zero, negative and NaN amounts stop here. The balance call above has already run, so only the
  // log line and the event are withheld.
  if (!(amount > 0.0f)) return;
  Engine::Log::Info(Engine::Format("Earn {0} {1} from {2} at {3}", amount, CurrencyTypeName(type),
                                   Engine::Log::Escape(productId), Engine::Log::Escape(location)));
  // The event carries the amount asked for, not the actual gain: adding 10 to a balance of 95 with
  // a maximum of 100 reports 10.
  Kel::EventSystem::Messenger::Broadcast(Kel::EventSystem::EventKey::SourceCurrency, type, amount, location, productId);
}

void CurrencyRepository::SubstractAmount(CurrencyType type, float amount) {
  if (auto* currency = Find(type)) currency->Subtract(amount, true);
}

void CurrencyRepository::SubstractAmount(CurrencyType type, float amount, const std::string& location,
                                         const std::string& productId) {
  auto* currency = Find(type);
  if (!currency) return;
  currency->Subtract(amount, true);
  if (!(amount > 0.0f)) return;
  Engine::Log::Info(Engine::Format("Use {0} {1} for {2} at {3}", amount, CurrencyTypeName(type),
                                   Engine::Log::Escape(productId), Engine::Log::Escape(location)));
  // Here too the requested amount is reported: taking 5 from a balance of 3 leaves 0 and reports
  // 5, so callers that need full cover ask HasEnough first.
  Kel::EventSystem::Messenger::Broadcast(Kel::EventSystem::EventKey::SinkCurrency, type, amount, location, productId);
}

bool CurrencyRepository::HasEnough(CurrencyType type, float amount) const {
  const auto* currency = Find(type);
  // A NaN amount is never covered, since the comparison is false.
  return currency != nullptr && amount <= currency->TotalAmountFloat();
}

}  // namespace Games::Framework
