#pragma once
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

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

namespace TemplateEventCodec {
bool Read(const Json& j, std::vector<TemplateEventCall>& out, ReadContext& ctx);
OrderedJson Write(const std::vector<TemplateEventCall>& calls, WriteContext& ctx);
void Copy(const std::vector<TemplateEventCall>& src, std::vector<TemplateEventCall>& dst, CloneContext& ctx);
}  // namespace TemplateEventCodec

// Data form: a list of {"target": localId, "method": name, "arg": value}; "arg" only for methods
// that take one, its JSON kind matching the method's argument kind (object arguments are local ids).
template <class... Args>
struct FieldCodec<TemplateEvent<Args...>> {
  static constexpr FieldKind kKind = FieldKind::Event;
  static bool Read(const Json& j, TemplateEvent<Args...>& out, ReadContext& ctx) {
    return TemplateEventCodec::Read(j, out.calls_, ctx);
  }
  static OrderedJson Write(const TemplateEvent<Args...>& v, WriteContext& ctx) {
    return TemplateEventCodec::Write(v.calls_, ctx);
  }
  static void Copy(const TemplateEvent<Args...>& src, TemplateEvent<Args...>& dst, CloneContext& ctx) {
    TemplateEventCodec::Copy(src.calls_, dst.calls_, ctx);
  }
};

}  // namespace Engine
