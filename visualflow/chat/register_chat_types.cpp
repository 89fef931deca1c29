/*
 * Registers the speech-bubble step under its full name, linking it to its base class and exposing
 * its two data members by name.
 */
#include "visualflow/chat/register_chat_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/chat/bubble_chat.hpp"

namespace VisualFlow::Chat {

void RegisterChatTypes(Engine::TypeRegistry& r) {
  r.Register<BubbleChat>("VisualFlow.Chat.BubbleChat")
      .Base<Actions::VisualAction>()
      .Field("chatText", &BubbleChat::chatText)
      .Field("dialogId", &BubbleChat::dialogId);
}

}  // namespace VisualFlow::Chat
