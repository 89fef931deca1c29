#pragma once
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/strings/string_modifiers.hpp"

namespace Kel::Localization {

// Shows the text of `id` in a UI text and follows language changes.
class TextLocalizerBase : public Engine::Component, public ILocalizable {
 public:
  Engine::Ref<Engine::Text> textComponent;
  std::string id;
  Strings::StringProcessor _stringProcessor;

  // The text component's current text; empty without one.
  std::string Text() const;
  void OnLocalizing(SystemLanguage language) override;
  // Authoring reset: the text component on this object, and its placeholder text as the id.
  void Reset();

  bool WantsFrameSteps() const override { return false; }

 protected:
  void OnDestroy() override;
  void RegisterWith(ILocalizationService& service);
  // The registered service, looked up at each use.
  static std::shared_ptr<ILocalizationService> Service();

 private:
  bool registered_ = false;
};

// Registers when it starts; the service must already be in the locator.
class TextLocalizer : public TextLocalizerBase {
 protected:
  void Start() override;
};

// For rich text. Waits, polling once per frame, until a localization service is registered.
class TextMeshLocalizer : public TextLocalizerBase {
 public:
  bool IsWaitingForService() const { return waiting_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static Engine::Task<> WaitAndRegister(std::shared_ptr<TextMeshLocalizer> self, Engine::CancellationToken token);
  Engine::CancellationTokenSource waitCancel_;
  bool waiting_ = false;
};

}  // namespace Kel::Localization
