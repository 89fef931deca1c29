/*
 * Turns the transport's callback into an awaitable task: the callback and the token registration
 * each hold a copy of one completion source.
 */
#include "engine/net/http_task.hpp"

namespace Engine {

Task<HttpResult> SendHttpAsync(HttpRequest request, CancellationToken token,
                               std::shared_ptr<IHttpTransport> transport) {
  token.ThrowIfCancellationRequested();
  if (!transport) transport = Http::Transport();
  TaskCompletionSource<HttpResult> done;
  HttpOperation operation = transport->SendAsync(
      std::move(request), [done](HttpResult result) mutable { done.TrySetResult(std::move(result)); });
  // Registered after the send because it needs the operation handle; the local keeps the
  // registration held during the await.
  auto registration = token.Register([operation, done]() mutable {
    operation.Cancel();
    done.TrySetCanceled();
  });
  co_return co_await done.Task();
}

}  // namespace Engine
