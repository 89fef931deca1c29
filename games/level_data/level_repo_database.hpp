#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "games/level_data/level_repo_data.hpp"

namespace Games {

using LevelRepoRows = std::vector<std::shared_ptr<const LevelRepoData>>;

// The level-content table: rows keyed 1, 2, 3 ... in list order.
class ILevelRepoDatabase {
 public:
  virtual ~ILevelRepoDatabase() = default;
  // Null, with the error "Level does not exist <key>", for a key outside 1..N.
  virtual std::shared_ptr<const LevelRepoData> Get(int id) const = 0;
  virtual const LevelRepoRows& GetAll() const = 0;

 protected:
  ILevelRepoDatabase() = default;
  ILevelRepoDatabase(const ILevelRepoDatabase&) = default;
  ILevelRepoDatabase& operator=(const ILevelRepoDatabase&) = default;
};

// Over the rows of a sheet ("LevelRepoDev"); null rows are dropped.
class LevelRepoDatabase : public ILevelRepoDatabase {
 public:
  explicit LevelRepoDatabase(LevelRepoRows levels);
  explicit LevelRepoDatabase(const std::vector<std::shared_ptr<LevelRepoData>>& levels);
  std::shared_ptr<const LevelRepoData> Get(int id) const override;
  const LevelRepoRows& GetAll() const override { return levelRepos_; }

 private:
  std::unordered_map<int, std::shared_ptr<const LevelRepoData>> lookup_;
  LevelRepoRows levelRepos_;
};

// Over the remote text "level_repo_prod" (its spaces separate records, as line breaks do).
class RemoteLevelRepoDatabase : public ILevelRepoDatabase {
 public:
  explicit RemoteLevelRepoDatabase(std::string_view remoteData);
  std::shared_ptr<const LevelRepoData> Get(int id) const override;
  const LevelRepoRows& GetAll() const override { return levelRepos_; }

 private:
  std::unordered_map<int, std::shared_ptr<const LevelRepoData>> lookup_;
  LevelRepoRows levelRepos_;
};

}  // namespace Games
