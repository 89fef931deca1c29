/*
 * Joins a level order list with the content rows into one numbered catalogue. Each constructor
 * reduces its source to order rows and calls Build once; after that the list is only read. Lookups
 * by order use the index, lookups by id scan the list, and the neighbour lookups end in
 * GetByOrder.
 */
#include "games/remote_level/level_repository.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "games/level_data/remote_level_text.hpp"

namespace Games::RemoteLevel {

// The order rows and the map keys are string views, so the texts behind them must live until Build
// returns; each level gets its own copy of the address.
void LevelRepositoryBase::Build(const LevelRepoRows& levelDatabase, const std::vector<OrderRow>& orderRows) {
  // The first content row of each address wins.
  std::unordered_map<std::string_view, const LevelRepoData*> byAddress;
  byAddress.reserve(levelDatabase.size());
  for (const auto& row : levelDatabase)
    if (row) byAddress.emplace(row->PrefabAddress, row.get());
  // Stands in for missing content, so the level keeps its place. With addresses A, B, C and no
  // content for B, B is still order 2 and C order 3.
  const LevelRepoData empty;
  levels_.clear();
  levels_.reserve(orderRows.size());
  int order = 1;
  for (const auto& orderRow : orderRows) {
    auto it = byAddress.find(orderRow.prefabAddress);
    const LevelRepoData& content = it == byAddress.end() ? empty : *it->second;
    // The id comes from the content row, not from the order row, so GetById searches content ids.
    levels_.push_back(std::make_shared<const LevelRuntime>(content.Id, std::string(orderRow.prefabAddress), order++,
                                                           content.IconName, content.HintAddress, content.BgMusic,
                                                           content.CountDownTime, content.Step, content.Live));
  }
}

LevelPtr LevelRepositoryBase::GetById(std::string_view id) const {
  if (id.empty()) return nullptr;
  for (const auto& level : levels_)
    if (level->Id() == id) return level;
  return nullptr;
}

LevelPtr LevelRepositoryBase::GetByOrder(int order) const {
  // Orders are positions, so the level of an order is at its index.
  if (order < 1 || order > LevelNumber()) return nullptr;
  return levels_[static_cast<size_t>(order - 1)];
}

LevelPtr LevelRepositoryBase::Neighbour(int order, int step) const {
  // With 10 levels, order 10 plus 1 is clamped from 11 to 10, while order 1 minus 1 gives 0, for
  // which GetByOrder returns null. The sum is made in long long so that the largest int plus one
  // cannot overflow.
  const long long wanted = std::clamp(static_cast<long long>(order) + step, 0LL, static_cast<long long>(LevelNumber()));
  return GetByOrder(static_cast<int>(wanted));
}

// The operation name serves only the log line, to tell which public lookup missed.
LevelPtr LevelRepositoryBase::Neighbour(std::string_view id, int step, std::string_view operation) const {
  LevelPtr level = GetById(id);
  if (!level) {
    Engine::Log::Error(std::string(operation) + ": no level has the id '" + Engine::Log::Escape(id) + "'.");
    return nullptr;
  }
  return Neighbour(level->Order(), step);
}

RemoteLevelRepository::RemoteLevelRepository(const LevelRepoRows& levelDatabase, std::string_view levelRemoteData) {
  const auto rows =
      RemoteLevelText::ReadRemoteLevelRows(RemoteLevelText::SpacesToLineBreaks(levelRemoteData), "level_prod");
  std::vector<OrderRow> orderRows;
  orderRows.reserve(rows.size());
  for (const auto& row : rows) orderRows.push_back({row.Id, row.PrefabAddress});
  Build(levelDatabase, orderRows);
}

SheetLevelRepository::SheetLevelRepository(const LevelRepoRows& levelDatabase,
                                           const std::vector<std::shared_ptr<SheetLevelOrderData>>& sheetData) {
  std::vector<OrderRow> orderRows;
  orderRows.reserve(sheetData.size());
  // Null rows are dropped before numbering and leave no gap: A, null, B gives B order 2.
  for (const auto& row : sheetData)
    if (row) orderRows.push_back({row->Id, row->PrefabAddress});
  Build(levelDatabase, orderRows);
}

}  // namespace Games::RemoteLevel
