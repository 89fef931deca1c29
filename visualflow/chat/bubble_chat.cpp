/*
 * Types a localized line into a text field piece by piece. OnExecuting fetches the string for
 * dialogId, TypingSteps cuts it into pieces with the help of SequenceAt, and the loop appends one
 * piece per delay. The pieces own their text and are complete before the old text is cleared, so a
 * failed lookup leaves the field as it was.
 */
#include "visualflow/chat/bubble_chat.hpp"

#include <cstdint>
#include <memory>

#include "kel/localization/i_localization_service.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace VisualFlow::Chat {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `s` (overlong forms, surrogates and
// values past U+10FFFF are malformed); 0 when malformed. `codePoint` gets its value.
size_t SequenceAt(std::string_view s, uint32_t& codePoint) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  size_t length = 0;
  // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  uint32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    codePoint = b0 & 0x1Fu;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    codePoint = b0 & 0x0Fu;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    codePoint = b0 & 0x07u;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (b & 0x3Fu);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::vector<std::string> TypingSteps(std::string_view utf8) {
  std::vector<std::string> steps;
  steps.reserve(utf8.size());
  while (!utf8.empty()) {
    uint32_t codePoint = 0;
    const size_t length = SequenceAt(utf8, codePoint);
    if (length == 0) {
      steps.emplace_back(kReplacement);
      // Only the one bad byte is dropped, so C3 28 gives the replacement character and then an
      // intact "(".
      utf8.remove_prefix(1);
      continue;
    }
    if (codePoint > 0xFFFF) steps.emplace_back();  // the first unit of the pair shows nothing yet
    steps.emplace_back(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
  return steps;
}

Engine::Task<> BubbleChat::OnExecuting(Engine::CancellationToken cancellationToken) {
  const auto localization = Kel::Services::ServiceLocator::GetService<Kel::Localization::ILocalizationService>();
  if (!localization) throw Engine::NullReferenceException("BubbleChat: no ILocalizationService is registered");
  const std::vector<std::string> steps = TypingSteps(localization->GetLocalizedString(dialogId));
  chatText->SetText(std::string());
  for (const std::string& piece : steps) {
    // An empty piece leaves the text alone but still takes its delay, so a character beyond U+FFFF
    // takes two delays.
    if (!piece.empty()) chatText->SetText(chatText->GetText() + piece);
    // The wait follows the last piece too, so the step ends one delay after the full text shows; a
    // cancellation leaves the part typed so far.
    co_await Actions::DelayScaled(*this, kTypingDelaySeconds, cancellationToken);
  }
}

}  // namespace VisualFlow::Chat
