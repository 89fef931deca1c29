#pragma once
#include <memory>
#include <mutex>
#include <vector>

namespace Quova::Events::AsyncBus::Internal {

// Fixed-length arrays for short-lived use, one kept array per length from 1 to maxLength. A rent
// hands out the kept array when it is free and a fresh one (not kept) when it is out, so an array
// is never handed to two holders at once; lengths above maxLength always get a fresh array.
// The kept array is recognised by identity on Return, so returning a fresh array, or returning
// twice, cannot free the kept one while it is still in use. Arrays are neither cleared nor
// resized: the holder clears what it wrote before returning. Thread-safe.
template <class T>
class CappedArrayPool {
 public:
  using Array = std::shared_ptr<std::vector<T>>;

  explicit CappedArrayPool(int maxLength) : maxLength_(maxLength < 0 ? 0 : maxLength) {
    buckets_.resize(static_cast<size_t>(maxLength_));
    for (int length = 1; length <= maxLength_; ++length)
      buckets_[static_cast<size_t>(length - 1)].kept = std::make_shared<std::vector<T>>(static_cast<size_t>(length));
  }
  CappedArrayPool(const CappedArrayPool&) = delete;
  CappedArrayPool& operator=(const CappedArrayPool&) = delete;

  // The one array of length 0, shared by every pool of T.
  static const Array& EmptyArray() {
    static const Array empty = std::make_shared<std::vector<T>>();
    return empty;
  }
  // The pool the message bus uses.
  static CappedArrayPool& Shared8Limit() {
    static CappedArrayPool pool(8);
    return pool;
  }

  int MaxLength() const { return maxLength_; }

  Array Rent(int length) {
    if (length <= 0) return EmptyArray();
    if (length > maxLength_) return std::make_shared<std::vector<T>>(static_cast<size_t>(length));
    std::lock_guard<std::recursive_mutex> guard(syncRoot_);
    Bucket& bucket = buckets_[static_cast<size_t>(length - 1)];
    if (!bucket.out) {
      bucket.out = true;
      return bucket.kept;
    }
    return std::make_shared<std::vector<T>>(static_cast<size_t>(length));
  }

  void Return(const Array& array) {
    if (!array) return;
    const auto length = static_cast<int>(array->size());
    if (length <= 0 || length > maxLength_) return;
    std::lock_guard<std::recursive_mutex> guard(syncRoot_);
    Bucket& bucket = buckets_[static_cast<size_t>(length - 1)];
    if (array == bucket.kept) bucket.out = false;
  }

 private:
  struct Bucket {
    Array kept;
    bool out = false;
  };
  int maxLength_;
  std::vector<Bucket> buckets_;
  std::recursive_mutex syncRoot_;
};

}  // namespace Quova::Events::AsyncBus::Internal
