#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Kel::Strings {

// One step of a text's display chain.
class BaseStringModifier : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  virtual std::string Processing(std::string_view str) = 0;
};

class AppendModifier : public BaseStringModifier {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  std::string Processing(std::string_view str) override { return std::string(str) + text_; }

 private:
  std::string text_;
};

class PrefixModifier : public BaseStringModifier {
 public:
  const std::string& Prefix() const { return prefix_; }
  void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }
  std::string Processing(std::string_view str) override { return prefix_ + std::string(str); }

 private:
  std::string prefix_;
};

class UpperCaseModifier : public BaseStringModifier {
 public:
  bool Invariant() const { return invariant_; }
  void SetInvariant(bool invariant) { invariant_ = invariant; }
  std::string Processing(std::string_view str) override;

 private:
  bool invariant_ = false;
};

class TitleCaseModifier : public BaseStringModifier {
 public:
  std::string Processing(std::string_view str) override;
};

// Lower-cases (culture-independent), then upper-cases the first character (current culture). An
// empty text stays empty.
class FirstCharUpperModifier : public BaseStringModifier {
 public:
  std::string Processing(std::string_view str) override;
};

// The chain a localized text passes through before it is shown, in array order; empty entries and
// destroyed modifiers are skipped.
struct StringProcessor {
  std::vector<Engine::Ref<BaseStringModifier>> _modifiers;

  std::string Process(std::string_view str) const;
};

}  // namespace Kel::Strings
