#include "quova/systemext/disposable_bag.hpp"

#include <stdexcept>

#include "engine/core/log.hpp"

namespace Quova::Games {

DisposableBag& DisposableBag::Add(std::shared_ptr<Engine::IDisposable> disposable) {
  if (!disposable) {
    Engine::Log::Error("[DisposableBag] Add : a null disposable was refused");
    return *this;
  }
  disposables_.push_back(std::move(disposable));
  ++version_;
  return *this;
}

void DisposableBag::Dispose() {
  const uint64_t version = ++version_;
  for (size_t i = 0; i < disposables_.size(); ++i) {
    // Held for the call: the entry may drop the last other reference to itself.
    const auto entry = disposables_[i];
    if (entry) entry->Dispose();
    if (version_ != version) throw std::logic_error("Collection was modified; enumeration operation may not execute.");
  }
  disposables_.clear();
  ++version_;
}

}  // namespace Quova::Games
