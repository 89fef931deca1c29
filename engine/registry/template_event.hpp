#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

template <class T>
struct FieldCodec;

// One call set in a template: a target component, a registered method and its optional fixed
// argument. Template calls ignore the event's own arguments, as the calls of an editor-set event do.
struct TemplateEventCall {
  Ref<Component> target;
  std::string method;
  MethodArg arg;
};

// The template calls of an event, apart from its typed run-time listeners.
class TemplateEventCalls {
 public:
  const std::vector<TemplateEventCall>& TemplateCalls() const { return calls_; }
  void AddTemplateCall(TemplateEventCall call) { calls_.push_back(std::move(call)); }
  void ClearTemplateCalls() { calls_.clear(); }
  size_t GetPersistentEventCount() const { return calls_.size(); }

 protected:
  // Runs the calls in template order over a copy; a destroyed target drops out quietly.
  void InvokeTemplateCalls() const;

 private:
  template <class T>
  friend struct FieldCodec;
  std::vector<TemplateEventCall> calls_;
};

// An event whose calls come from a template (resolved through the type registry at load) and
// whose run-time listeners are engine delegates, removable by identity. Invoke runs the template
// calls first, then the listeners over a snapshot. Clones copy the template calls with their
// targets remapped, but not the run-time listeners.
template <class... Args>
class TemplateEvent : public TemplateEventCalls {
 public:
  using Listener = Delegate<void(Args...)>;

  void AddListener(Listener listener) { listeners_.Add(std::move(listener)); }
  bool RemoveListener(const Listener& listener) { return listeners_.Remove(listener); }
  void RemoveAllListeners() { listeners_.Clear(); }
  size_t ListenerCount() const { return listeners_.Count(); }

  // The listener snapshot is taken before any call runs: a template call may destroy the
  // component this event belongs to, and the raise then reads nothing of it.
  void Invoke(Args... args) const {
    const auto listeners = listeners_.Snapshot();
    InvokeTemplateCalls();
    if (listeners)
      for (const auto& listener : *listeners) listener(args...);
  }

 private:
  Event<Args...> listeners_;
};

}  // namespace Engine
