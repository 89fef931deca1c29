#pragma once
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_registry.hpp"

namespace Engine {

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// Calls the registered method `method` on every component of `target` that declares it (disabled
// components too; an inactive object receives nothing). Returns the number of calls. With
// RequireReceiver, finding no receiver is logged as an error; a receiver whose argument kind does
// not match is always an error and is skipped.
int SendMessage(SceneObject& target, std::string_view method, const MethodArg& arg = {},
                SendMessageOptions options = SendMessageOptions::RequireReceiver);
int SendMessage(const Ref<SceneObject>& target, std::string_view method, const MethodArg& arg = {},
                SendMessageOptions options = SendMessageOptions::RequireReceiver);

// Delayed calls by name, in scaled time, run in the Update stage once due. The method must be a
// registered method without an argument. A destroyed component's calls are dropped.
void Invoke(const Ref<Component>& target, std::string_view method, float delaySeconds);
// Then every `rateSeconds` (a rate of 0 or less calls once, as Invoke does).
void InvokeRepeating(const Ref<Component>& target, std::string_view method, float delaySeconds, float rateSeconds);
void CancelInvoke(const Ref<Component>& target);
void CancelInvoke(const Ref<Component>& target, std::string_view method);
bool IsInvoking(const Ref<Component>& target);
bool IsInvoking(const Ref<Component>& target, std::string_view method);

}  // namespace Engine
