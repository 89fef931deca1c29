#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/save_storage/binary_format.hpp"
#include "engine/save_storage/save_storage.hpp"

namespace Engine {

// Stores one object graph per named file: the value in the binary object-graph format, optionally
// enciphered, written atomically under the settings' base folder. Failures throw IOException
// (SaveFormatException for bytes that do not read as the expected type).
class SaveGame {
 public:
  template <class T>
  static void Save(std::string_view identifier, const T& value, const SaveSettings& settings = {}) {
    CheckSettings(settings);
    Bytes bytes = SaveFormat::Serialize(value);
    if (settings.cipher) bytes = settings.cipher->Encrypt(bytes);
    SaveStorage::For(settings).WriteAllBytes(identifier, bytes);
  }

  template <class T>
  static T Load(std::string_view identifier, const SaveSettings& settings = {}) {
    CheckSettings(settings);
    Bytes bytes = SaveStorage::For(settings).ReadAllBytes(identifier);
    if (settings.cipher) bytes = settings.cipher->Decrypt(bytes);
    return SaveFormat::Deserialize<T>(bytes);
  }

  // Like Load, but false (leaving `value` alone) when there is no such file.
  template <class T>
  static bool TryLoad(std::string_view identifier, T& value, const SaveSettings& settings = {}) {
    CheckSettings(settings);
    std::optional<Bytes> bytes = SaveStorage::For(settings).TryReadAllBytes(identifier);
    if (!bytes) return false;
    if (settings.cipher) *bytes = settings.cipher->Decrypt(*bytes);
    value = SaveFormat::Deserialize<T>(*bytes);
    return true;
  }

  // The stored bytes of `settings.identifier`, deciphered when the settings name a cipher.
  static Bytes ReadRaw(const SaveSettings& settings);

 private:
  static void CheckSettings(const SaveSettings& settings);
};

}  // namespace Engine
