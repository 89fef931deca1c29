#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "games/level_data/level_repo_database.hpp"
#include "games/level_data/level_runtime.hpp"
#include "games/level_data/sheet_records.hpp"

namespace Games::RemoteLevel {

using LevelPtr = std::shared_ptr<const LevelRuntime>;

// The ordered catalogue of one level list. Lookups that find nothing give null.
class ILevelRepository {
 public:
  virtual ~ILevelRepository() = default;
  virtual int LevelNumber() const = 0;
  // The levels in order (the catalogue's own list).
  virtual const std::vector<LevelPtr>& GetAll() const = 0;
  // The first level with this id. An empty id names no level: levels without a content row never
  // match, not even each other.
  virtual LevelPtr GetById(std::string_view id) const = 0;
  virtual LevelPtr GetByOrder(int order) const = 0;
  virtual LevelPtr First() const = 0;
  // True when `level` is the very object First() gives.
  virtual bool IsFirst(const LevelPtr& level) const = 0;
  // Neighbours: the reference order plus or minus one, clamped to 0..LevelNumber, so the next of
  // the last level is the last level and the previous of the first is null. An unknown id is
  // logged and gives null.
  virtual LevelPtr GetNextLevel(std::string_view id) const = 0;
  virtual LevelPtr GetPreviousLevel(std::string_view id) const = 0;
  virtual LevelPtr GetNextLevel(int order) const = 0;
  virtual LevelPtr GetPreviousLevel(int order) const = 0;
  virtual bool IsNextLevel(int order, int nextOrder) const = 0;

 protected:
  ILevelRepository() = default;
  ILevelRepository(const ILevelRepository&) = default;
  ILevelRepository& operator=(const ILevelRepository&) = default;
};

// What both catalogues share: the list and every lookup. Each order row becomes one level whose
// content is the first content row with the same template address (exact), or an empty row.
class LevelRepositoryBase : public ILevelRepository {
 public:
  int LevelNumber() const override { return static_cast<int>(levels_.size()); }
  const std::vector<LevelPtr>& GetAll() const override { return levels_; }
  LevelPtr GetById(std::string_view id) const override;
  LevelPtr GetByOrder(int order) const override;
  LevelPtr First() const override { return GetByOrder(1); }
  bool IsFirst(const LevelPtr& level) const override { return level && level == First(); }
  LevelPtr GetNextLevel(std::string_view id) const override { return Neighbour(id, 1, "GetNextLevel"); }
  LevelPtr GetPreviousLevel(std::string_view id) const override { return Neighbour(id, -1, "GetPreviousLevel"); }
  LevelPtr GetNextLevel(int order) const override { return Neighbour(order, 1); }
  LevelPtr GetPreviousLevel(int order) const override { return Neighbour(order, -1); }
  bool IsNextLevel(int order, int nextOrder) const override { return static_cast<long long>(nextOrder) - order == 1; }

 protected:
  struct OrderRow {
    std::string_view id;
    std::string_view prefabAddress;
  };
  LevelRepositoryBase() = default;
  void Build(const LevelRepoRows& levelDatabase, const std::vector<OrderRow>& orderRows);

 private:
  LevelPtr Neighbour(int order, int step) const;
  LevelPtr Neighbour(std::string_view id, int step, std::string_view operation) const;

  std::vector<LevelPtr> levels_;
};

// Order list from the remote text "level_prod" (its spaces separate records, as line breaks do).
class RemoteLevelRepository final : public LevelRepositoryBase {
 public:
  RemoteLevelRepository(const LevelRepoRows& levelDatabase, std::string_view levelRemoteData);
};

// Order list from sheet rows ("LevelProduct", "PremiumLevelDev"); null rows are skipped.
class SheetLevelRepository final : public LevelRepositoryBase {
 public:
  SheetLevelRepository(const LevelRepoRows& levelDatabase,
                       const std::vector<std::shared_ptr<SheetLevelOrderData>>& sheetData);
};

}  // namespace Games::RemoteLevel
