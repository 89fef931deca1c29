#pragma once
#include <string>

#include "kel/event_system/event_types.hpp"

namespace Games {

// Sheet records: one public member per column, named as the column; the sheet reader converts
// each cell to the member's type (RegisterLevelDataTypes declares them).

// One level of an order list ("LevelProduct", "PremiumLevelDev"), in playing order.
struct SheetLevelOrderData {
  std::string Id;
  std::string PrefabAddress;
};

struct SheetLevelData {
  std::string Id;
  std::string PrefabAddress;
  std::string IconName;
  std::string HintAddress;
  std::string BgMusic;
  float CountDownTime = 0.0f;  // seconds
};

struct SheetLevelBonusData {
  std::string Id;
  std::string PrefabAddress;
};

enum class GiftType : int { Eraser = 0, Coin = 1, Hint = 2 };

struct SheetGiftData {
  int Id = 0;
  int ReceiveLevel = 0;
  ::Games::GiftType GiftType = ::Games::GiftType::Eraser;
  int Amount = 0;
};

struct SheetMapConfig {
  std::string Id;
  std::string BackgroundKey;
  std::string StatueKey;
  int Capacity = 0;  // number of levels on the map
};

// The eraser shop's row travels on the event hub, so the framework holds it; the game uses it as
// it stands.
using ItemType = Kel::EventSystem::ItemType;
using SheetShopData = Kel::EventSystem::SheetShopData;

struct SheetShopZorv {
  int Id = 0;
  std::string Name;
  std::string Sex;
};

}  // namespace Games
