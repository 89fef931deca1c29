#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/save_storage/save_storage.hpp"

namespace Kel::SaveLoad {

// The top record of a save file.
class ISaveRoot {
 public:
  virtual ~ISaveRoot() = default;
  virtual int SaveRootVersion() const = 0;
  // Replaces containers that a stored file left absent with empty ones, so the game never meets
  // a null list in a record it read.
  virtual void FixNullSaveContainers() = 0;
};

// Writes the save record of one save-format version.
class IGameSaver {
 public:
  virtual ~IGameSaver() = default;
  virtual int SaveFileVersion() const = 0;
  // Builds a fresh record from the live game state and writes it under `fileName`.
  virtual bool Save(const std::string& fileName) = 0;
  // Writes the given record; it must be of the saver's record type.
  virtual bool Save(const ISaveRoot& saveRoot, const std::string& fileName) = 0;
};

// Why a loader's last Load returned false.
enum class LoadFailureKind {
  ReadError,  // the file could not be read; it may read at a later try
  Damaged,    // the bytes were read but do not form a record
};

// Reads the save record of one save-format version into the live game state.
class IGameLoader {
 public:
  virtual ~IGameLoader() = default;
  virtual int SaveFileVersion() const = 0;
  // Reads `fileName` (or makes a fresh record when it is absent) and hands it to the game.
  virtual bool Load(const std::string& fileName) = 0;
  virtual bool LoadFromRaw(std::string_view rawData, std::shared_ptr<ISaveRoot>& outSaveRoot, bool useLoadStrategy) = 0;
  virtual std::string GetRawFileText(const std::string& filename) = 0;
  virtual Engine::SaveSettings SaveGameSettings() const = 0;
  // Why the last Load returned false. The manager replaces a stored save only once it is known
  // to be damaged, so a loader that cannot tell reports a read error.
  virtual LoadFailureKind LastLoadFailure() const { return LoadFailureKind::ReadError; }
};

// Copies the part of the live game state that it owns into a fresh record.
template <class T, class K>
class ISaveStrategy {
 public:
  virtual ~ISaveStrategy() = default;
  virtual void Save(int version, T& saveRoot, K& context) = 0;
};

// Copies its part of a record into the live game state; `firstLoad` is true when no save file
// existed and `saveRoot` is a fresh record.
template <class T, class K>
class ILoadStrategy {
 public:
  virtual ~ILoadStrategy() = default;
  virtual void Load(int version, T& saveRoot, K& context, bool firstLoad) = 0;
};

}  // namespace Kel::SaveLoad
