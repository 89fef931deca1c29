/*
 * Holds the two listener tables and does the part of adding and removing that needs no argument
 * types; the header's templates work on the typed lists. An add gets its slot from
 * OnListenerAdding and fills it. A removal goes through OnListenerRemoving, edits the list, then
 * has OnListenerRemoved drop an emptied entry. A signature mismatch throws when adding but is only
 * logged when removing.
 */
#include "kel/event_system/messenger.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace Kel::EventSystem {

// Function-local statics are built on first use, so a listener added during another file's static
// initialisation still finds a ready table.
Messenger::Table& Messenger::TableFor(bool permanent) {
  static Table eventTable;
  static Table permanentTable;
  return permanent ? permanentTable : eventTable;
}

Messenger::ListPtr& Messenger::OnListenerAdding(Table& table, std::string_view eventType,
                                                const ListenerSignature& adding) {
  auto it = table.find(eventType);
  if (it == table.end()) {
    // The new entry starts with a null list that AddListener must fill, since a broadcast that
    // finds a null list throws. The returned reference survives a rehash, as unordered_map does
    // not move its elements.
    it = table.emplace(std::string(eventType), nullptr).first;
  }
  const ListPtr& list = it->second;
  // A null list has no signature yet, so it accepts any argument types.
  if (list && !(list->Signature() == adding)) {
    throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                            std::string(eventType) + ". Current listeners have type " + list->Signature().TypeName() +
                            " and listener being added has type " + adding.TypeName());
  }
  return it->second;
}

Messenger::ListPtr* Messenger::OnListenerRemoving(Table& table, std::string_view eventType,
                                                  const ListenerSignature& removing) {
  const auto it = table.find(eventType);
  if (it == table.end()) {
    Engine::Log::Warning("Attempting to remove listener for type \"" + std::string(eventType) +
                         "\" but Messenger doesn't know about this event type.");
    return nullptr;
  }
  ListPtr& list = it->second;
  if (!list || list->Size() == 0) {
    Engine::Log::Warning("Attempting to remove listener with for event type \"" + std::string(eventType) +
                         "\" but current listener is null.");
    // Returning the slot instead of null lets RemoveListener go on to OnListenerRemoved, which
    // erases the empty entry.
    return &list;
  }
  if (!(list->Signature() == removing)) {
    Engine::Log::Warning("Attempting to remove listener with inconsistent signature for event type " +
                         std::string(eventType) + ". Current listeners have type " + list->Signature().TypeName() +
                         " and listener being removed has type " + removing.TypeName());
    return nullptr;
  }
  return &list;
}

void Messenger::OnListenerRemoved(Table& table, std::string_view eventType) {
  const auto it = table.find(eventType);
  if (it != table.end() && (!it->second || it->second->Size() == 0)) {
    // The entry must go, not just its listeners: a broadcast skips a name that is missing but
    // throws on one whose list is empty.
    table.erase(it);
  }
}

void Messenger::OnBroadcasting(std::string_view /*eventType*/) {}

void Messenger::RejectEmptyListener(std::string_view eventType) {
  Engine::Log::Error("Attempting to add an empty listener for event type \"" + std::string(eventType) + "\"; ignored.");
}

Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(std::string_view eventType) {
  return BroadcastException("Broadcasting message \"" + std::string(eventType) +
                            "\" but listeners have a different signature than the broadcaster.");
}

void Messenger::Cleanup(bool includePermanent) {
  TableFor(false).clear();
  if (includePermanent) {
    TableFor(true).clear();
  }
}

void Messenger::PrintEventTable() {
  Engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  const Table& table = TableFor(false);
  // Pointers are sorted so that names and lists are not copied; they stay valid because the table
  // does not change while it is printed.
  std::vector<const Table::value_type*> entries;
  entries.reserve(table.size());
  for (const auto& entry : table) {
    entries.push_back(&entry);
  }
  std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  for (const auto* entry : entries) {
    const std::string description = entry->second ? entry->second->Signature().Describe() : std::string("null");
    Engine::Log::Info("\t\t\t" + entry->first + "\t\t" + description);
  }
  Engine::Log::Info("\n");
}

std::size_t Messenger::ListenerCount(std::string_view eventType, bool permanent) {
  const Table& table = TableFor(permanent);
  const auto it = table.find(eventType);
  return it == table.end() || !it->second ? 0 : it->second->Size();
}

}  // namespace Kel::EventSystem
