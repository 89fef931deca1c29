#pragma once
#include "engine/tasks/async.hpp"
#include "engine/tween/tween.hpp"

namespace Engine {

// Waits for a tween to end. Completes normally when the tween completes or is killed (a quiet kill
// of a tween whose target was destroyed included). Cancelling the token ends the wait with
// OperationCanceledException and leaves the tween running.
Task<> AwaitTween(Tween tween, CancellationToken token = {});

}  // namespace Engine
