#pragma once
#include <string>

#include "engine/ui/selectable.hpp"

namespace Engine {

class Text;

// A single-line text entry. Typing reaches it through AppendText / Backspace while it is focused
// (a press focuses it; selecting something else ends the edit).
class InputField : public Selectable, public IPointerClickHandler {
 public:
  TemplateEvent<std::string> onValueChanged;
  TemplateEvent<std::string> onEndEdit;
  // Shows the text; the placeholder shows while the text is empty.
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  bool readOnly = false;

  const std::string& GetText() const { return text_; }
  // Cut to characterLimit (in UTF-8 code points); raises onValueChanged when the text changes.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int CharacterLimit() const { return characterLimit_; }
  // 0: no limit. The current text is cut when it is longer.
  void SetCharacterLimit(int limit);

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  // Raises onEndEdit when the field was focused.
  void DeactivateInputField();
  // Typing into the focused field; ignored when not focused, read-only or not interactable.
  void AppendText(std::string_view typed);
  void Backspace();

  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect() override;

 protected:
  void OnDisable() override;

 private:
  void Set(std::string text, bool notify);
  void UpdateLabel();
  std::string text_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

// UTF-8 helpers (code points, not bytes).
size_t Utf8Length(std::string_view text);
std::string Utf8Truncate(std::string_view text, size_t maxCodePoints);

}  // namespace Engine
