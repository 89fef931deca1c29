#pragma once
#include <string>

#include "kel/event_system/listener_signature.hpp"

// Argument types of the game's events that the hub's key table names. They belong to the game's
// vocabulary, but the framework may not depend on the game, so the smallest form that the table
// needs lives here and the game uses these types as they stand.
namespace Kel::EventSystem {

// The game's currencies; first argument of the currency source and sink events.
enum class CurrencyType : int { Coin = 0, Hint = 1 };

// The eraser shop's sheet row. The hub carries it without reading any field, so no columns are
// declared here.
struct SheetShopData {};

KEL_EVENT_ARGUMENT_NAME(CurrencyType, "CurrencyType");
KEL_EVENT_ARGUMENT_NAME(SheetShopData, "SheetShopData");

}  // namespace Kel::EventSystem
