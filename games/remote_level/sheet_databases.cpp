/*
 * Turns the gift, level and shop sheets into lookup tables that are filled once in the
 * constructors and then only read. Null rows are skipped, the first of two rows with the same key
 * wins, and a failed Get is logged and returns null. Gifts go through two maps: receive level to
 * running key, then key to row.
 */
#include "games/remote_level/sheet_databases.hpp"

#include "engine/core/log.hpp"

namespace Games::RemoteLevel {

namespace {
// A gift-less level reads this key: the sheet's second row.
constexpr int kNoGiftIndex = 2;
}  // namespace

SheetGiftDatabase::SheetGiftDatabase(const std::vector<std::shared_ptr<SheetGiftData>>& gifts) {
  lookup_.reserve(gifts.size());
  giftIndex_.reserve(gifts.size());
  int key = 1;
  for (const auto& gift : gifts) {
    if (!gift) continue;
    // The key advances only for a kept row, so the keys have no gaps. Receive levels 5, 5, 12 give
    // key 1 to the first row, drop the second and give key 2 to the third.
    if (!giftIndex_.emplace(gift->ReceiveLevel, key).second) {
      Engine::Log::Error("Gift sheet: two rows have the receive level " + std::to_string(gift->ReceiveLevel) +
                         "; the first one is kept.");
      continue;
    }
    lookup_.emplace(key++, gift);
  }
}

int SheetGiftDatabase::GetGiftIndexByReceiveLevel(int receiveLevel) const {
  auto it = giftIndex_.find(receiveLevel);
  return it == giftIndex_.end() ? kNoGiftIndex : it->second;
}

// A level without a gift of its own still gets one, through the fallback key 2. Null therefore
// comes back only when fewer than two rows were kept.
std::shared_ptr<const SheetGiftData> SheetGiftDatabase::Get(int receiveLevel) const {
  const int key = GetGiftIndexByReceiveLevel(receiveLevel);
  if (auto it = lookup_.find(key); it != lookup_.end()) return it->second;
  Engine::Log::Error("data not exist " + std::to_string(key));
  return nullptr;
}

SheetLevelDatabase::SheetLevelDatabase(const std::vector<std::shared_ptr<SheetLevelData>>& levels) {
  lookup_.reserve(levels.size());
  for (const auto& level : levels) {
    if (!level) continue;
    if (!lookup_.emplace(level->PrefabAddress, level).second)
      Engine::Log::Error("Level sheet: two rows have the prefab address '" + Engine::Log::Escape(level->PrefabAddress) +
                         "'; the first one is kept.");
  }
}

std::shared_ptr<const SheetLevelData> SheetLevelDatabase::Get(std::string_view prefabAddress) const {
  // The map is keyed by std::string, so the view is copied for the search; the match is exact.
  if (auto it = lookup_.find(std::string(prefabAddress)); it != lookup_.end()) return it->second;
  Engine::Log::Error("Level prefab does not exist " + Engine::Log::Escape(prefabAddress));
  return nullptr;
}

SheetShopDatabase::SheetShopDatabase(const std::vector<std::shared_ptr<SheetShopData>>& items) {
  lookup_.reserve(items.size());
  for (const auto& item : items) {
    if (!item) continue;
    if (!lookup_.emplace(item->Id, item).second)
      Engine::Log::Error("Shop sheet: two rows have the id " + std::to_string(item->Id) + "; the first one is kept.");
  }
}

// Unlike the gift lookup there is no fallback: an unknown key gives null, which the caller has to
// handle.
std::shared_ptr<const SheetShopData> SheetShopDatabase::Get(int prefabKey) const {
  if (auto it = lookup_.find(prefabKey); it != lookup_.end()) return it->second;
  Engine::Log::Error("Shop item does not exist " + std::to_string(prefabKey));
  return nullptr;
}

}  // namespace Games::RemoteLevel
