/*
 * Edits a UTF-8 string held by a focusable control. Typing, deleting and assignment all go through
 * Set, which cuts the text to the limit, ignores a value equal to the current one, refreshes the
 * label and placeholder, and only then raises the change event. Focus gates typing and deleting
 * but not assignment; deselecting or disabling the field ends the edit.
 */
#include "engine/ui/input_field.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/ui/graphic.hpp"

namespace Engine {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string Utf8Truncate(std::string_view text, size_t maxCodePoints) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // The cut falls on the first byte of the code point past the limit, so no sequence is split:
    // "aéb" with a limit of 2 keeps 3 bytes.
    if (count == maxCodePoints) return std::string(text.substr(0, i));
    ++count;
  }
  return std::string(text);
}

void InputField::Set(std::string text, bool notify) {
  if (characterLimit_ > 0) text = Utf8Truncate(text, static_cast<size_t>(characterLimit_));
  // Compared after the cut, so typing into a full field raises no event.
  if (text == text_) return;
  text_ = std::move(text);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(limit, 0);
  Set(text_, true);
}

void InputField::UpdateLabel() {
  if (Text* label = textComponent.TryGet()) label->text = text_;
  if (Graphic* p = placeholder.TryGet()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that calls back in here does not raise it twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_ || readOnly || !IsInteractable()) return;
  Set(text_ + std::string(typed), true);
}

void InputField::Backspace() {
  if (!focused_ || readOnly || !IsInteractable() || text_.empty()) return;
  // Walks back to the lead byte, so one call removes a whole code point.
  size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(text_[end])) --end;
  Set(text_.substr(0, end), true);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

}  // namespace Engine
