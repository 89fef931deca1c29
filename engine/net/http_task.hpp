#pragma once
#include <memory>

#include "engine/net/http.hpp"
#include "engine/tasks/async.hpp"

namespace Engine {

// Awaitable form of an HTTP transfer on the frame loop. The transfer runs off the main thread; the
// task completes on the main thread at the start of a frame. Cancelling the token cancels the
// transfer (its callback never runs) and fails the task with OperationCanceledException.
Task<HttpResult> SendHttpAsync(HttpRequest request, CancellationToken token = {},
                               std::shared_ptr<IHttpTransport> transport = nullptr);

}  // namespace Engine
