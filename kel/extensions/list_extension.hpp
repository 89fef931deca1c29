#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/random.hpp"

namespace Kel::Extensions {

namespace ListDetail {

template <class T>
concept PointerLike = requires(const T& p) {
  {p.operator->()};
}
|| std::is_pointer_v<T>;

// Each element's own copy: smart pointers and raw pointers call ->Clone(), values .Clone().
template <class T>
auto CloneOne(const T& item) {
  if constexpr (PointerLike<T>) {
    return item ? item->Clone() : decltype(item->Clone()){};
  } else {
    return item.Clone();
  }
}

}  // namespace ListDetail

// Helpers over lists (std::vector) and sequences (any input range). Random draws come from the
// engine's global random source, in the order each helper documents.
struct IListExtension {
  // Forward Fisher-Yates: for i = 0 .. n-2 draws j in [i, n) and swaps i and j.
  template <class T>
  static void Shuffle(std::vector<T>& ts) {
    const int n = static_cast<int>(ts.size());
    for (int i = 0; i + 1 < n; ++i) {
      const int j = Engine::Random::Range(i, n);
      if (i != j) std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
    }
  }

  // Shuffles only [startIndex, endIndex], both included. Throws std::invalid_argument (list
  // untouched) unless 0 <= startIndex <= endIndex < count.
  template <class T>
  static void ShuffleRange(std::vector<T>& ts, int startIndex, int endIndex) {
    const auto count = static_cast<std::int64_t>(ts.size());
    if (startIndex < 0 || startIndex >= count || endIndex < 0 || endIndex >= count || startIndex > endIndex)
      throw std::invalid_argument("");
    for (int i = startIndex; i < endIndex; ++i) {
      const int j = Engine::Random::Range(i, endIndex + 1);
      if (i != j) std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
    }
  }

  // A list: the default value for an empty one (no draw); otherwise one draw in [0, count).
  template <std::ranges::random_access_range R>
  requires std::ranges::sized_range<R>
  static auto RandomElement(R&& list) -> std::ranges::range_value_t<R> {
    const auto count = static_cast<int>(std::ranges::size(list));
    if (count == 0) return {};
    return std::ranges::begin(list)[Engine::Random::Range(0, count)];
  }

  // A one-pass sequence: counts it, draws in [0, count) even when the count is 0, and returns
  // the element there (the default value for an empty sequence).
  template <std::ranges::input_range R>
  requires(!std::ranges::random_access_range<R>) static auto RandomElement(R&& sequence)
      -> std::ranges::range_value_t<R> {
    std::vector<std::ranges::range_value_t<R>> items;
    for (auto&& item : sequence) items.push_back(item);
    const int index = Engine::Random::Range(0, static_cast<int>(items.size()));
    if (items.empty()) return {};
    return items[static_cast<size_t>(index)];
  }

  template <std::ranges::input_range R, class Predicate>
  static auto Find(R&& list, Predicate&& predicate) -> std::ranges::range_value_t<R> {
    for (auto&& item : list)
      if (predicate(item)) return item;
    return {};
  }

  // Every entry becomes the default value; the count stays.
  template <class T>
  static void CleanUp(std::vector<T>& list) {
    for (auto& item : list) item = T{};
  }

  // Throws std::out_of_range for an empty list.
  template <class T>
  static T& Last(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Last: the list is empty");
    return list.back();
  }
  template <class T>
  static const T& Last(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Last: the list is empty");
    return list.back();
  }

  // True when every element of `a` is found in `b` (duplicates ignored; an empty `a` is a subset).
  template <std::ranges::input_range A, std::ranges::input_range B>
  static bool IsSubsetOf(const A& a, const B& b) {
    for (const auto& item : a)
      if (std::ranges::find(b, item) == std::ranges::end(b)) return false;
    return true;
  }

  // The element at index mod count. Throws std::out_of_range for an empty list or a negative
  // index (the remainder keeps the index's sign, so a negative one has no element).
  template <class T>
  static const T& NextItemClosedLoop(const std::vector<T>& list, int index) {
    if (list.empty()) throw std::out_of_range("NextItemClosedLoop: the list is empty");
    if (index < 0) throw std::out_of_range("NextItemClosedLoop: negative index");
    return list[static_cast<size_t>(index) % list.size()];
  }

  // One key draw in [-99999, 99999) per element in list order, a stable sort by key, then the
  // first elementCount (none for 0 or less, all for at least count). The source is unchanged.
  template <class T>
  static std::vector<T> GetRandomElements(const std::vector<T>& list, int elementCount) {
    std::vector<std::pair<int, size_t>> keyed;
    keyed.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) keyed.emplace_back(Engine::Random::Range(-99999, 99999), i);
    std::ranges::stable_sort(keyed, {}, &std::pair<int, size_t>::first);
    std::vector<T> result;
    const size_t take = elementCount <= 0 ? 0 : std::min(list.size(), static_cast<size_t>(elementCount));
    result.reserve(take);
    for (size_t i = 0; i < take; ++i) result.push_back(list[keyed[i].second]);
    return result;
  }

  // Removes and returns the last element; the default value for an empty list.
  template <class T>
  static T Pop(std::vector<T>& items) {
    if (items.empty()) return T{};
    T last = std::move(items.back());
    items.pop_back();
    return last;
  }

  // A new list of each element's own copy (Clone()), in order.
  template <class T>
  static auto Clone(const std::vector<T>& listToClone) {
    using Copy = decltype(ListDetail::CloneOne(std::declval<const T&>()));
    std::vector<Copy> result;
    result.reserve(listToClone.size());
    for (const auto& item : listToClone) result.push_back(ListDetail::CloneOne(item));
    return result;
  }

  template <class T>
  class CartesianProductRange;

  // Every combination taking one element of each sequence, first sequence slowest. Combinations
  // are made one at a time while the result is iterated; the sequences are copied at the call so
  // the result never refers to the caller's storage.
  template <std::ranges::input_range Outer>
  static auto CartesianProduct(const Outer& sequences) {
    using Inner = std::ranges::range_value_t<Outer>;
    using T = std::ranges::range_value_t<Inner>;
    std::vector<std::vector<T>> copies;
    for (const auto& sequence : sequences)
      copies.emplace_back(std::ranges::begin(sequence), std::ranges::end(sequence));
    return CartesianProductRange<T>(std::move(copies));
  }
};

template <class T>
class IListExtension::CartesianProductRange {
 public:
  explicit CartesianProductRange(std::vector<std::vector<T>> sequences) : sequences_(std::move(sequences)) {}

  class Iterator {
   public:
    using value_type = std::vector<T>;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const std::vector<std::vector<T>>* sequences, bool atEnd) : sequences_(sequences), atEnd_(atEnd) {
      if (!atEnd_) {
        for (const auto& s : *sequences_)
          if (s.empty()) atEnd_ = true;
        if (!atEnd_) {
          odometer_.assign(sequences_->size(), 0);
          Build();
        }
      }
    }
    const std::vector<T>& operator*() const { return current_; }
    const std::vector<T>* operator->() const { return &current_; }
    Iterator& operator++() {
      // The last sequence turns fastest; the first one turning over ends the product.
      size_t k = odometer_.size();
      while (k > 0) {
        --k;
        if (++odometer_[k] < (*sequences_)[k].size()) {
          Build();
          return *this;
        }
        odometer_[k] = 0;
      }
      atEnd_ = true;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const Iterator& other) const {
      return atEnd_ == other.atEnd_ && (atEnd_ || odometer_ == other.odometer_);
    }

   private:
    void Build() {
      current_.clear();
      for (size_t k = 0; k < odometer_.size(); ++k) current_.push_back((*sequences_)[k][odometer_[k]]);
    }
    const std::vector<std::vector<T>>* sequences_ = nullptr;
    std::vector<size_t> odometer_;
    std::vector<T> current_;
    bool atEnd_ = true;
  };

  Iterator begin() const { return Iterator(&sequences_, false); }
  Iterator end() const { return Iterator(&sequences_, true); }

 private:
  std::vector<std::vector<T>> sequences_;
};

// A failed conversion between a casted list's two element types.
class InvalidCastException : public std::bad_cast {
 public:
  const char* what() const noexcept override { return "Specified cast is not valid."; }
};

namespace ListDetail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Type-tested conversion: shared and raw pointers by dynamic cast (null stays null, a failed cast
// throws), plain values only between identical types.
template <class To, class From>
To ConvertElement(const From& value) {
  if constexpr (std::is_same_v<To, From>) {
    return value;
  } else if constexpr (IsSharedPtr<To>::value && IsSharedPtr<From>::value) {
    if (!value) return nullptr;
    auto cast = std::dynamic_pointer_cast<typename To::element_type>(value);
    if (!cast) throw InvalidCastException();
    return cast;
  } else if constexpr (std::is_pointer_v<To> && std::is_pointer_v<From>) {
    if (!value) return nullptr;
    auto* cast = dynamic_cast<To>(value);
    if (!cast) throw InvalidCastException();
    return cast;
  } else {
    static_assert(sizeof(To) == 0, "CastedList converts pointers by type test; plain values only to themselves");
  }
}

}  // namespace ListDetail

// The enumerator a CastedList hands out: it walks the base list and converts each element.
template <class TTo, class TFrom>
class CastedEnumerator {
 public:
  using BaseIterator = typename std::vector<TFrom>::const_iterator;
  explicit CastedEnumerator(std::shared_ptr<std::vector<TFrom>> list) : list_(std::move(list)) {}

  bool MoveNext() {
    if (!started_) {
      started_ = true;
      BaseEnumerator = list_->cbegin();
    } else if (BaseEnumerator != list_->cend()) {
      ++BaseEnumerator;
    }
    return BaseEnumerator != list_->cend();
  }
  void Reset() { started_ = false; }
  void Dispose() {}
  TTo Current() const { return ListDetail::ConvertElement<TTo>(*BaseEnumerator); }
  const TFrom& UntypedCurrent() const { return *BaseEnumerator; }

  BaseIterator BaseEnumerator{};

 private:
  std::shared_ptr<std::vector<TFrom>> list_;
  bool started_ = false;
};

// A list of TTo viewing a shared list of TFrom: every read and write goes to the base list, which
// is never copied.
template <class TTo, class TFrom>
class CastedList {
 public:
  explicit CastedList(std::shared_ptr<std::vector<TFrom>> baseList) : BaseList(std::move(baseList)) {
    if (!BaseList) throw std::invalid_argument("CastedList: the base list is null");
  }

  // Throws std::out_of_range outside the base list, InvalidCastException for a failed conversion.
  TTo Get(int index) const { return ListDetail::ConvertElement<TTo>(BaseList->at(Index(index))); }
  void Set(int index, const TTo& value) { BaseList->at(Index(index)) = ListDetail::ConvertElement<TFrom>(value); }

  void Add(const TTo& item) { BaseList->push_back(ListDetail::ConvertElement<TFrom>(item)); }
  void Insert(int index, const TTo& item) {
    if (index < 0 || static_cast<size_t>(index) > BaseList->size()) throw std::out_of_range("CastedList::Insert");
    BaseList->insert(BaseList->begin() + index, ListDetail::ConvertElement<TFrom>(item));
  }
  bool Contains(const TTo& item) const { return IndexOf(item) >= 0; }
  bool Remove(const TTo& item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    BaseList->erase(BaseList->begin() + index);
    return true;
  }
  int IndexOf(const TTo& item) const {
    const auto converted = ListDetail::ConvertElement<TFrom>(item);
    const auto it = std::find(BaseList->begin(), BaseList->end(), converted);
    return it == BaseList->end() ? -1 : static_cast<int>(it - BaseList->begin());
  }
  int Count() const { return static_cast<int>(BaseList->size()); }
  bool IsReadOnly() const { return false; }
  void Clear() { BaseList->clear(); }
  void RemoveAt(int index) { BaseList->erase(BaseList->begin() + static_cast<std::ptrdiff_t>(Index(index))); }
  // Copies the base elements into `array` from arrayIndex on; std::out_of_range when they do not fit.
  void CopyTo(std::span<TFrom> array, int arrayIndex) const {
    if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + BaseList->size() > array.size())
      throw std::out_of_range("CastedList::CopyTo");
    std::copy(BaseList->begin(), BaseList->end(), array.begin() + arrayIndex);
  }

  CastedEnumerator<TTo, TFrom> GetEnumerator() const { return CastedEnumerator<TTo, TFrom>(BaseList); }
  // The base list's own iteration, unconverted.
  const std::vector<TFrom>& Untyped() const { return *BaseList; }

  std::shared_ptr<std::vector<TFrom>> BaseList;

 private:
  size_t Index(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= BaseList->size()) throw std::out_of_range("CastedList index");
    return static_cast<size_t>(index);
  }
};

}  // namespace Kel::Extensions
