#pragma once
#include <string>

#include "kel/event_system/listener_signature.hpp"

// Argument types of the game's events that the hub's key table names. They belong to the game's
// vocabulary, but the framework may not depend on the game, so the smallest form that the table
// needs lives here and the game uses these types as they stand.
namespace Kel::EventSystem {

// The game's currencies; first argument of the currency source and sink events.
enum class CurrencyType : int { Coin = 0, Hint = 1 };

// What an eraser shop item is bought with.
enum class ItemType : int { Coin = 0, Ads = 1 };

// The eraser shop's sheet row. The hub carries it without reading it; its columns are here so the
// sheet reader and the hub share one type (the game declares it as a row type).
struct SheetShopData {
  int Id = 0;
  std::string PrefabKey;
  std::string IconKey;
  float Price = 0.0f;
  ::Kel::EventSystem::ItemType ItemType = ::Kel::EventSystem::ItemType::Coin;
};

KEL_EVENT_ARGUMENT_NAME(CurrencyType, "CurrencyType");
KEL_EVENT_ARGUMENT_NAME(SheetShopData, "SheetShopData");

}  // namespace Kel::EventSystem
