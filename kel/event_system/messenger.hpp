#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "kel/event_system/callback.hpp"
#include "kel/event_system/event_key.hpp"
#include "kel/event_system/listener_signature.hpp"

namespace Kel::EventSystem {

// The process-wide, string-keyed event hub. A broadcast calls, synchronously, every listener
// stored under the name with exactly the broadcast's argument types: first the normal table,
// then the permanent one. The permanent table survives Cleanup(false), which scene exits run.
//
// A broadcast's signature is the argument types the caller states: Broadcast<int>("playlv", 3),
// or the types a typed EventKey carries (Broadcast(EventKey::PlayLevel, 3)). Argument types are
// never deduced from the values, so a text literal cannot silently become a const char* event.
//
// Each table's list is taken when its turn comes and called as it stood then: changes to the
// normal table during a broadcast affect later broadcasts only; changes to the permanent table
// made by a normal listener are seen by the same broadcast. Lists are shared copy-on-write, so a
// broadcast allocates nothing and a clean-up during a broadcast frees nothing still being called.
//
// Main thread only; no locks.
class Messenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  Messenger() = delete;

  static constexpr std::size_t kMaxArguments = 5;

  // Throws ListenerException when the name's listeners in the chosen table take other arguments.
  template <typename... Args>
  static void AddListener(std::string_view eventType, const Callback<Args...>& handler, bool permanent = false) {
    static_assert(sizeof...(Args) <= kMaxArguments);
    if (!handler) {
      RejectEmptyListener(eventType);
      return;
    }
    ListPtr& list = OnListenerAdding(TableFor(permanent), eventType, SignatureOf<Args...>());
    if (!list) {
      list = std::make_shared<ListenerList<Args...>>();
    } else if (list.use_count() > 1) {
      list = list->Clone();
    }
    static_cast<ListenerList<Args...>&>(*list).items.push_back(handler);
  }

  // Removes the most recently added occurrence of the handler. A name without an entry or with
  // listeners of other arguments is logged and left unchanged; an entry left empty is dropped.
  template <typename... Args>
  static void RemoveListener(std::string_view eventType, const Callback<Args...>& handler, bool permanent = false) {
    Table& table = TableFor(permanent);
    ListPtr* list = OnListenerRemoving(table, eventType, SignatureOf<Args...>());
    if (list == nullptr) {
      return;
    }
    if (*list) {
      const auto& items = static_cast<const ListenerList<Args...>&>(**list).items;
      for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i] == handler) {
          if (list->use_count() > 1) {
            *list = (*list)->Clone();
          }
          auto& owned = static_cast<ListenerList<Args...>&>(**list).items;
          owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
    OnListenerRemoved(table, eventType);
  }

  // Throws BroadcastException when a table's listeners for the name take other arguments; the
  // normal table's listeners have run by the time the permanent table's mismatch is found.
  // An exception thrown by a listener leaves the broadcast at once.
  template <typename... Args>
  static void Broadcast(std::string_view eventType, const std::type_identity_t<Args>&... args) {
    static_assert(sizeof...(Args) <= kMaxArguments);
    OnBroadcasting(eventType);
    const HashedName name{eventType, NameHash{}(eventType)};
    InvokeCallback<Args...>(TableFor(false), name, args...);
    InvokeCallback<Args...>(TableFor(true), name, args...);
  }

  // Typed keys: the key's declared argument types are the signature.
  template <typename... Args>
  static void AddListener(const EventName<Args...>& key, const Callback<Args...>& handler, bool permanent = false) {
    AddListener<Args...>(key.name, handler, permanent);
  }
  template <typename... Args>
  static void RemoveListener(const EventName<Args...>& key, const Callback<Args...>& handler, bool permanent = false) {
    RemoveListener<Args...>(key.name, handler, permanent);
  }
  template <typename... Args>
  static void Broadcast(const EventName<Args...>& key, const std::type_identity_t<Args>&... args) {
    Broadcast<Args...>(key.name, args...);
  }
  // A listener whose arguments differ from a typed key's is a compile-time error.
  template <typename... KeyArgs, typename... Args>
  requires(!std::is_same_v<std::tuple<KeyArgs...>, std::tuple<Args...>>) static void AddListener(
      const EventName<KeyArgs...>&, const Callback<Args...>&, bool = false) = delete;
  template <typename... KeyArgs, typename... Args>
  requires(!std::is_same_v<std::tuple<KeyArgs...>, std::tuple<Args...>>) static void RemoveListener(
      const EventName<KeyArgs...>&, const Callback<Args...>&, bool = false) = delete;

  // Empties the normal table and, with includePermanent, the permanent table too.
  static void Cleanup(bool includePermanent);

  // Writes the normal table to the log (names in sorted order, so the output is stable).
  static void PrintEventTable();

  // Listeners stored under the name in one table (0 when there is no entry).
  static std::size_t ListenerCount(std::string_view eventType, bool permanent = false);

 private:
  struct ListenerListBase {
    virtual ~ListenerListBase() = default;
    virtual const ListenerSignature& Signature() const = 0;
    virtual std::size_t Size() const = 0;
    virtual std::shared_ptr<ListenerListBase> Clone() const = 0;
  };

  template <typename... Args>
  struct ListenerList final : ListenerListBase {
    std::vector<Callback<Args...>> items;
    const ListenerSignature& Signature() const override { return SignatureOf<Args...>(); }
    std::size_t Size() const override { return items.size(); }
    std::shared_ptr<ListenerListBase> Clone() const override { return std::make_shared<ListenerList>(*this); }
  };

  using ListPtr = std::shared_ptr<ListenerListBase>;

  // A name with its hash worked out once, so a broadcast hashes the name once for both tables.
  struct HashedName {
    std::string_view name;
    std::size_t hash;
    friend bool operator==(const HashedName& a, const std::string& b) noexcept { return a.name == b; }
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    std::size_t operator()(const HashedName& name) const noexcept { return name.hash; }
  };
  // A null list is an entry that holds no listener.
  using Table = std::unordered_map<std::string, ListPtr, NameHash, std::equal_to<>>;

  static Table& TableFor(bool permanent);

  // Creates the entry when missing; throws ListenerException on a signature mismatch.
  static ListPtr& OnListenerAdding(Table& table, std::string_view eventType, const ListenerSignature& adding);
  // Logs the cases that stop a removal; null means stop.
  static ListPtr* OnListenerRemoving(Table& table, std::string_view eventType, const ListenerSignature& removing);
  // Drops the entry once it holds no listener.
  static void OnListenerRemoved(Table& table, std::string_view eventType);
  static void OnBroadcasting(std::string_view eventType);
  static void RejectEmptyListener(std::string_view eventType);
  static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

  template <typename... Args>
  static void InvokeCallback(Table& table, const HashedName& eventType, const Args&... args) {
    const auto it = table.find(eventType);
    if (it == table.end()) {
      return;
    }
    // Held for the whole call so the list outlives any change listeners make to the table.
    const ListPtr list = it->second;
    if (!list || list->Size() == 0 || !(list->Signature() == SignatureOf<Args...>())) {
      throw CreateBroadcastSignatureException(eventType.name);
    }
    for (const auto& listener : static_cast<const ListenerList<Args...>&>(*list).items) {
      listener(args...);
    }
  }
};

}  // namespace Kel::EventSystem
