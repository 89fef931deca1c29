#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace Kel::SceneManagement {

// A record a scene leaves behind for a later scene of the same run.
class ISceneMemory {
 public:
  virtual ~ISceneMemory() = default;
};

// Scene memories keyed by their type, kept by the context across scene loads.
class ShortTermMemory {
 public:
  template <class T>
  requires std::is_base_of_v<ISceneMemory, T>
  void Remember(std::shared_ptr<T> memory) { memoryLookup_[typeid(T)] = std::move(memory); }
  template <class T>
  bool HasMemory() const {
    return memoryLookup_.count(typeid(T)) != 0;
  }
  // The memory stays stored.
  template <class T>
  std::shared_ptr<T> RetrieveMemory() const {
    auto it = memoryLookup_.find(typeid(T));
    return it == memoryLookup_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  template <class T>
  bool RetrieveMemory(std::shared_ptr<T>& memory) const {
    auto it = memoryLookup_.find(typeid(T));
    if (it == memoryLookup_.end()) {
      memory = nullptr;
      return false;
    }
    memory = std::static_pointer_cast<T>(it->second);
    return true;
  }
  template <class T>
  bool Forget() {
    return memoryLookup_.erase(typeid(T)) != 0;
  }
  template <class T>
  bool CheckAndForget() {
    return Forget<T>();
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<ISceneMemory>> memoryLookup_;
};

}  // namespace Kel::SceneManagement
