#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/registry/type_registry.hpp"

namespace Engine {

// An event whose calls come from a template (target component, registered method, optional
// argument), kept apart from listeners added at run time. Invoke runs the template calls in
// order, then the run-time listeners over a snapshot. Clones copy the template calls (targets
// remapped) but not the run-time listeners.
class TemplateEvent {
 public:
  struct Call {
    Ref<Component> target;
    std::string method;
    MethodArg arg;
  };
  using ListenerId = uint64_t;

  void Invoke() const;

  ListenerId AddListener(std::function<void()> listener);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  const std::vector<Call>& TemplateCalls() const { return calls_; }
  void AddTemplateCall(Call call) { calls_.push_back(std::move(call)); }
  void ClearTemplateCalls() { calls_.clear(); }

 private:
  friend struct FieldCodec<TemplateEvent>;
  std::vector<Call> calls_;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
};

// Data form: a list of {"target": localId, "method": name, "arg": value}; "arg" only for methods
// that take one, its JSON kind matching the method's argument kind (object arguments are local ids).
template <>
struct FieldCodec<TemplateEvent> {
  static constexpr FieldKind kKind = FieldKind::Event;
  static bool Read(const Json& j, TemplateEvent& out, ReadContext& ctx);
  static OrderedJson Write(const TemplateEvent& v, WriteContext& ctx);
  static void Copy(const TemplateEvent& src, TemplateEvent& dst, CloneContext& ctx);
};

}  // namespace Engine
