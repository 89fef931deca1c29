/*
 * Builds two tables of shared level rows, one from rows handed in and one parsed from remote text,
 * with the same lookup by position. Each table fills its row list first and indexes it afterwards,
 * so keys follow list order and have nothing to do with the rows' Id text. The map and the list
 * point to the same row objects.
 */
#include "games/level_data/level_repo_database.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "games/level_data/remote_level_text.hpp"

namespace Games {

namespace {

void Index(const LevelRepoRows& rows, std::unordered_map<int, std::shared_ptr<const LevelRepoData>>& lookup) {
  lookup.reserve(rows.size());
  int key = 1;
  for (const auto& row : rows) lookup.emplace(key++, row);
}

std::shared_ptr<const LevelRepoData> Find(const std::unordered_map<int, std::shared_ptr<const LevelRepoData>>& lookup,
                                          int id) {
  if (auto it = lookup.find(id); it != lookup.end()) return it->second;
  Engine::Log::Error("Level does not exist " + std::to_string(id));
  return nullptr;
}

LevelRepoRows WithoutNulls(LevelRepoRows rows) {
  // Runs before indexing, so a null leaves no gap in the keys: rows A, null, B become A = 1 and B
  // = 2.
  std::erase(rows, nullptr);
  return rows;
}

}  // namespace

LevelRepoDatabase::LevelRepoDatabase(LevelRepoRows levels) : levelRepos_(WithoutNulls(std::move(levels))) {
  // Indexing waits for the body because lookup_ is declared, and so initialised, before
  // levelRepos_.
  Index(levelRepos_, lookup_);
}

LevelRepoDatabase::LevelRepoDatabase(const std::vector<std::shared_ptr<LevelRepoData>>& levels)
    : LevelRepoDatabase(LevelRepoRows(levels.begin(), levels.end())) {}

std::shared_ptr<const LevelRepoData> LevelRepoDatabase::Get(int id) const { return Find(lookup_, id); }

RemoteLevelRepoDatabase::RemoteLevelRepoDatabase(std::string_view remoteData) {
  // Spaces are converted first because the reader splits records only at line breaks. The returned
  // rows are a temporary owned by this loop, so their strings can be moved out.
  for (auto& row :
       RemoteLevelText::ReadLevelRepoRows(RemoteLevelText::SpacesToLineBreaks(remoteData), "level_repo_prod"))
    levelRepos_.push_back(std::make_shared<const LevelRepoData>(std::move(row)));
  Index(levelRepos_, lookup_);
}

std::shared_ptr<const LevelRepoData> RemoteLevelRepoDatabase::Get(int id) const { return Find(lookup_, id); }

}  // namespace Games
