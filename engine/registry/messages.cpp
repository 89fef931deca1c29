/*
 * Calls registered methods by name on components, at once through SendMessage or later through a
 * queue that a player module drains in the Update stage. Invoke and InvokeRepeating append
 * entries, CancelInvoke erases them and IsInvoking searches them. A pass moves the due entries out
 * of the queue before calling them, so a method that queues or cancels calls does not disturb the
 * list being walked. Cancels made during a pass are also noted in a second list, which the pass
 * consults before a call and before it queues a repeat.
 */
#include "engine/registry/messages.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/time.hpp"

namespace Engine {
namespace {

class InvokeModule final : public IEngineModule {
 public:
  // One queued call. The weak owner tells whether the component still lives; the raw target is an
  // identity to compare and is not dereferenced. A rate of 0 or less marks a single call, and
  // order breaks ties between equal due times.
  struct Pending {
    std::weak_ptr<Object> owner;
    const Component* target;
    std::string method;
    double due;
    float rate;
    uint64_t order;
  };

  InvokeModule() {
    hook_ = Player::AddHook(FrameStage::Update, [this] { Run(); });
  }
  void Shutdown() override {
    Player::RemoveHook(hook_);
    pending_.clear();
  }

  void Add(const Ref<Component>& target, std::string_view method, float delay, float rate) {
    Component* component = target.TryGet();
    if (!component) {
      Log::Error("Invoke of '" + std::string(method) + "' on a destroyed or empty component.");
      return;
    }
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(*component);
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    if (!info || info->arg != ArgKind::None) {
      Log::Error("Invoke: no registered method '" + std::string(method) + "' without arguments on " +
                 (type ? type->fullName : std::string("an unregistered component type")) + ".");
      return;
    }
    // A negative delay counts as 0. An entry added while a pass runs waits for the next pass,
    // because the due list is already fixed.
    pending_.push_back(
        {target.Owner(), component, std::string(method), Time::Elapsed() + std::max(0.0f, delay), rate, next_++});
  }

  void Cancel(const Component* target, const std::string_view* method) {
    // An entry taken into the running pass has left pending_, so erasing there cannot stop it or
    // its repeat; this note does.
    if (running_) cancelled_.emplace_back(target, method ? std::string(*method) : std::string());
    std::erase_if(pending_, [&](const Pending& p) { return p.target == target && (!method || p.method == *method); });
  }
  bool Has(const Component* target, const std::string_view* method) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
      return p.target == target && !p.owner.expired() && (!method || p.method == *method);
    });
  }

 private:
  void Run() {
    if (pending_.empty()) return;
    const double now = Time::Elapsed();
    std::vector<Pending> due;
    // Entries of dead components are dropped here even if they are not due yet.
    std::erase_if(pending_, [&](const Pending& p) {
      auto owner = p.owner.lock();
      if (!owner || owner->IsDestroyed()) return true;
      // The tolerance lets a call run when rounding alone puts its due time just above now.
      if (p.due > now + 1e-9) return false;
      due.push_back(p);
      return true;
    });
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    running_ = true;
    cancelled_.clear();
    for (auto& p : due) {
      if (WasCancelled(p)) continue;  // by an earlier call of this pass
      auto owner = p.owner.lock();
      if (!owner || owner->IsDestroyed()) continue;
      TypeRegistry::Instance().Call(*owner, p.method, {});
      if (p.rate > 0.0f && !WasCancelled(p) && !owner->IsDestroyed()) {
        Pending again = p;
        // Counted from the due time and not from now, so late frames do not shift the rhythm: due
        // at 2.0 with rate 0.5 and run at 2.3, the next is due at 2.5. It goes to pending_, so a
        // pass makes at most one call per entry, however late it is.
        again.due = p.due + p.rate;
        again.order = next_++;
        pending_.push_back(std::move(again));
      }
    }
    running_ = false;
    cancelled_.clear();
  }

  bool WasCancelled(const Pending& p) const {
    return std::any_of(cancelled_.begin(), cancelled_.end(), [&](const auto& c) {
      return c.first == p.target && (c.second.empty() || c.second == p.method);
    });
  }

  bool running_ = false;
  std::vector<std::pair<const Component*, std::string>> cancelled_;  // during a pass; "" = all methods
  std::vector<Pending> pending_;
  uint64_t next_ = 1;
  Player::HookId hook_ = 0;
};

}  // namespace

int SendMessage(SceneObject& target, std::string_view method, const MethodArg& arg, SendMessageOptions options) {
  if (target.IsDestroyed() || !target.ActiveInHierarchy()) return 0;
  auto& registry = TypeRegistry::Instance();
  auto components = target.Components();  // a receiver may add or remove components
  int calls = 0;
  bool found = false;
  for (auto& c : components) {
    if (c->IsDestroyed()) continue;
    const TypeInfo* type = registry.TypeOf(*c);
    const TypeInfo* owner = nullptr;
    // owner receives the type that declares the method, possibly a base, which Call needs to
    // convert the object pointer.
    const MethodInfo* info = type ? type->FindMethod(method, &owner) : nullptr;
    if (!info) continue;
    found = true;
    // A wrong argument kind is logged there and not counted; found is already set, so no missing
    // receiver is reported on top.
    if (TypeRegistry::Call(*c, *owner, *info, arg)) ++calls;
  }
  if (!found && options == SendMessageOptions::RequireReceiver)
    Log::Error("SendMessage " + std::string(method) + " has no receiver on '" + target.Name() + "'.");
  return calls;
}

int SendMessage(const Ref<SceneObject>& target, std::string_view method, const MethodArg& arg,
                SendMessageOptions options) {
  auto locked = target.Lock();
  if (!locked) {
    Log::Error("SendMessage " + std::string(method) + " to a destroyed or empty object.");
    return 0;
  }
  return SendMessage(*locked, method, arg, options);
}

void Invoke(const Ref<Component>& target, std::string_view method, float delaySeconds) {
  Player::Module<InvokeModule>().Add(target, method, delaySeconds, 0.0f);
}
void InvokeRepeating(const Ref<Component>& target, std::string_view method, float delaySeconds, float rateSeconds) {
  Player::Module<InvokeModule>().Add(target, method, delaySeconds, rateSeconds);
}
void CancelInvoke(const Ref<Component>& target) {
  Player::Module<InvokeModule>().Cancel(target.RawUnchecked(), nullptr);
}
void CancelInvoke(const Ref<Component>& target, std::string_view method) {
  Player::Module<InvokeModule>().Cancel(target.RawUnchecked(), &method);
}
bool IsInvoking(const Ref<Component>& target) {
  return Player::Module<InvokeModule>().Has(target.RawUnchecked(), nullptr);
}
bool IsInvoking(const Ref<Component>& target, std::string_view method) {
  return Player::Module<InvokeModule>().Has(target.RawUnchecked(), &method);
}

}  // namespace Engine
