#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/disposable.hpp"

namespace Quova::Games {

// Disposables released together, in insertion order; a plugin keeps its bus subscriptions in
// one. Duplicates are kept (each is disposed once per entry). A null disposable is refused with
// a log line. No lock: main thread.
class DisposableBag final : public Engine::IDisposable {
 public:
  DisposableBag() { disposables_.reserve(3); }

  // Appends and returns the bag, so adds can be chained.
  DisposableBag& Add(std::shared_ptr<Engine::IDisposable> disposable);

  // Disposes every entry in order, then empties the bag, which can be filled again. When an
  // entry's Dispose throws, the exception leaves here at once: the later entries are not
  // disposed and every entry stays in the bag. Adding to (or disposing) the bag from inside an
  // entry's Dispose stops the walk with std::logic_error once that entry returns.
  void Dispose() override;

  size_t Count() const { return disposables_.size(); }
  const std::vector<std::shared_ptr<Engine::IDisposable>>& Entries() const { return disposables_; }

 private:
  std::vector<std::shared_ptr<Engine::IDisposable>> disposables_;
  uint64_t version_ = 0;
};

// Puts `disposable` into `bag` and hands it back, so a subscription can be kept in a field and
// bagged in one expression.
template <class D>
std::shared_ptr<D> AddToBag(std::shared_ptr<D> disposable, DisposableBag& bag) {
  bag.Add(disposable);
  return disposable;
}

// The extension form of the same operation, for callers that name it through its holder.
struct DisposableExtension {
  template <class D>
  static std::shared_ptr<D> AddToBag(std::shared_ptr<D> disposable, DisposableBag& bag) {
    return Games::AddToBag(std::move(disposable), bag);
  }
};

}  // namespace Quova::Games
