#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Chat {

// Types the localized text of dialogId into chatText, one 16-bit text unit per 30 ms of game time
// (a character outside the basic plane takes two delays), starting from an empty bubble and
// completing after the delay that follows the last unit. The bubble never shows half a surrogate
// pair: a character's first unit waits unseen, and the whole character appears with its second.
// A cancellation passes up and leaves what was typed; no localization service fails the step.
class BubbleChat : public Actions::VisualAction {
 public:
  static constexpr double kTypingDelaySeconds = 0.030;

  Engine::Ref<Engine::Text> chatText;
  std::string dialogId;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// The text cut into what each typing delay adds, one entry per 16-bit text unit: a basic-plane
// character is one entry, a character beyond it an empty entry and then the whole character.
// Malformed UTF-8 counts as U+FFFD, one entry per bad byte.
std::vector<std::string> TypingSteps(std::string_view utf8);

}  // namespace VisualFlow::Chat
