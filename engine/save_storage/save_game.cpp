#include "engine/save_storage/save_game.hpp"

#include <stdexcept>

namespace Engine {

Bytes SaveGame::ReadRaw(const SaveSettings& settings) {
  CheckSettings(settings);
  if (!settings.identifier) throw std::invalid_argument("SaveGame::ReadRaw: the settings name no file");
  Bytes bytes = SaveStorage::For(settings).ReadAllBytes(*settings.identifier);
  if (settings.cipher) bytes = settings.cipher->Decrypt(bytes);
  return bytes;
}

void SaveGame::CheckSettings(const SaveSettings& settings) {
  // One formatter, one back end and one encoding exist; the checks keep a future setting from
  // being ignored silently.
  if (settings.formatter && *settings.formatter != SaveFormatterKind::Binary)
    throw std::invalid_argument("SaveGame: unsupported formatter");
  if (settings.storage && *settings.storage != SaveStorageKind::File)
    throw std::invalid_argument("SaveGame: unsupported storage");
  if (settings.encoding && *settings.encoding != SaveTextEncoding::Utf8)
    throw std::invalid_argument("SaveGame: unsupported encoding");
}

}  // namespace Engine
