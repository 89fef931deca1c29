#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/file_system.hpp"
#include "engine/io/io_exception.hpp"

namespace Engine {

enum class SaveFormatterKind { Binary };
enum class SaveStorageKind { File };
enum class SaveTextEncoding { Utf8 };

// Optional enciphering of stored bytes. Nothing in the game enciphers its save; the hook exists so
// the settings can describe it.
class ISaveCipher {
 public:
  virtual ~ISaveCipher() = default;
  virtual Bytes Encrypt(std::span<const std::uint8_t> plain) const = 0;
  virtual Bytes Decrypt(std::span<const std::uint8_t> cipher) const = 0;
};

// How and where an object graph is stored. Every field left unset means the package default:
// the binary object-graph formatter, file storage in the data folder, UTF-8 text, no cipher.
struct SaveSettings {
  std::optional<std::string> identifier;
  std::optional<std::filesystem::path> basePath;
  std::optional<SaveFormatterKind> formatter;
  std::optional<SaveStorageKind> storage;
  std::optional<SaveTextEncoding> encoding;
  std::shared_ptr<const ISaveCipher> cipher;

  std::filesystem::path BasePathOrDefault() const;
};

// Named files in one base folder. An identifier is a plain file name: anything with a path
// separator, "..", a NUL or an absolute form is refused, so no name can reach outside the folder,
// and so is a name of the writer's temporary files ("<name>.<digits>-<digits>.tmp").
// Every failure throws IOException with the result code of the failed call. Every write that
// replaces a file is atomic (temporary file, flush, rename, folder flush), and so is a copy, so a
// crash never leaves a half-written save or a half-made safety copy under a save's name.
class SaveStorage {
 public:
  explicit SaveStorage(std::filesystem::path baseFolder);
  // The storage of the data folder as it is set now.
  static SaveStorage Default();
  static SaveStorage For(const SaveSettings& settings) { return SaveStorage(settings.BasePathOrDefault()); }

  const std::filesystem::path& BaseFolder() const { return base_; }

  bool Exists(std::string_view identifier) const;
  // Does nothing when the file is absent.
  void Delete(std::string_view identifier) const;
  // Both do nothing when `from` is absent and fail when `to` exists; neither replaces a file.
  void Copy(std::string_view from, std::string_view to) const;
  void Move(std::string_view from, std::string_view to) const;
  // Names of the files in the base folder, without the writer's in-flight temporary files.
  std::vector<std::string> ListFiles() const;

  // Creates the base folder when needed and replaces the file atomically.
  void WriteAllBytes(std::string_view identifier, std::span<const std::uint8_t> bytes) const;
  Bytes ReadAllBytes(std::string_view identifier) const;
  // The same, but an absent file is an empty result rather than a failure: one open instead of
  // an existence check followed by the read.
  std::optional<Bytes> TryReadAllBytes(std::string_view identifier) const;

  // Temporary files left by a process killed mid-write; safe to call while nothing else writes.
  void RemoveStaleTemporaryFiles() const;

  // The checked path of an identifier; throws IOException (invalid_argument) for a refused name.
  std::filesystem::path PathOf(std::string_view identifier) const;
  static bool IsValidIdentifier(std::string_view identifier);

 private:
  std::filesystem::path base_;
};

}  // namespace Engine
