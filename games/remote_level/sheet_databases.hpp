#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "games/level_data/sheet_records.hpp"

namespace Games::RemoteLevel {

// Look-up tables over sheet rows. A key that two rows share is a data error: it is logged and the
// first row keeps the key. Null rows are skipped.

class IGiftDataBase {
 public:
  virtual ~IGiftDataBase() = default;
  virtual std::shared_ptr<const SheetGiftData> Get(int receiveLevel) const = 0;

 protected:
  IGiftDataBase() = default;
  IGiftDataBase(const IGiftDataBase&) = default;
  IGiftDataBase& operator=(const IGiftDataBase&) = default;
};

// Rows keyed 1, 2, 3 ... in list order, found through their ReceiveLevel. A level without a gift
// reads key 2, as the sheet's authors rely on.
class SheetGiftDatabase final : public IGiftDataBase {
 public:
  explicit SheetGiftDatabase(const std::vector<std::shared_ptr<SheetGiftData>>& gifts);
  // Null, with the error "data not exist <key>", when the key has no row.
  std::shared_ptr<const SheetGiftData> Get(int receiveLevel) const override;
  int GetGiftIndexByReceiveLevel(int receiveLevel) const;

 private:
  std::unordered_map<int, std::shared_ptr<const SheetGiftData>> lookup_;
  std::unordered_map<int, int> giftIndex_;
};

class ILevelDatabase {
 public:
  virtual ~ILevelDatabase() = default;
  virtual std::shared_ptr<const SheetLevelData> Get(std::string_view prefabAddress) const = 0;

 protected:
  ILevelDatabase() = default;
  ILevelDatabase(const ILevelDatabase&) = default;
  ILevelDatabase& operator=(const ILevelDatabase&) = default;
};

class SheetLevelDatabase final : public ILevelDatabase {
 public:
  explicit SheetLevelDatabase(const std::vector<std::shared_ptr<SheetLevelData>>& levels);
  // Null, with the error "Level prefab does not exist <address>", for an unknown address.
  std::shared_ptr<const SheetLevelData> Get(std::string_view prefabAddress) const override;

 private:
  std::unordered_map<std::string, std::shared_ptr<const SheetLevelData>> lookup_;
};

class IShopDatabase {
 public:
  virtual ~IShopDatabase() = default;
  virtual std::shared_ptr<const SheetShopData> Get(int prefabKey) const = 0;
  virtual int GetEraserNumber() const = 0;

 protected:
  IShopDatabase() = default;
  IShopDatabase(const IShopDatabase&) = default;
  IShopDatabase& operator=(const IShopDatabase&) = default;
};

// Keyed by the row's Id.
class SheetShopDatabase final : public IShopDatabase {
 public:
  explicit SheetShopDatabase(const std::vector<std::shared_ptr<SheetShopData>>& items);
  // Null, with an error naming the key, for an unknown key.
  std::shared_ptr<const SheetShopData> Get(int prefabKey) const override;
  int GetEraserNumber() const override { return static_cast<int>(lookup_.size()); }

 private:
  std::unordered_map<int, std::shared_ptr<const SheetShopData>> lookup_;
};

// A shop item as the eraser tool sees it: a read-only id and a changeable erase name.
class ShopRuntime {
 public:
  ShopRuntime(std::string id, std::string nameErase) : NameErase(std::move(nameErase)), id_(std::move(id)) {}
  const std::string& Id() const { return id_; }

  std::string NameErase;

 private:
  std::string id_;
};

}  // namespace Games::RemoteLevel
