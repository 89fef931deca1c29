/*
 * Keeps a UI text in step with the language: Start leads to registration with the localization
 * service, and OnLocalizing then looks up the id, runs it through _stringProcessor and shows the
 * result. OnDestroy takes the registration back.
 */
#include "kel/localization/text_localizer.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tasks/async.hpp"
#include "kel/localization/localization_data.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel::Localization {

using Engine::Log;

std::shared_ptr<ILocalizationService> TextLocalizerBase::Service() {
  return Services::ServiceLocator::GetService<ILocalizationService>();
}

std::string TextLocalizerBase::Text() const {
  const Engine::Text* text = textComponent.TryGet();
  return text ? text->GetText() : std::string();
}

void TextLocalizerBase::OnLocalizing(SystemLanguage /*language*/) {
  auto service = Service();
  if (!service) return;
  Engine::Text* text = textComponent.TryGet();
  if (!text) {
    Log::Warning("[" + Name() + "] OnLocalizing : no text component to show '" + id + "'");
    return;
  }
  text->SetText(_stringProcessor.Process(service->GetLocalizedString(id)));
}

void TextLocalizerBase::Reset() {
  textComponent = GetComponent<Engine::Text>();
  id = textComponent ? textComponent->GetText() : std::string();
}

void TextLocalizerBase::RegisterWith(ILocalizationService& service) {
  service.Register(std::static_pointer_cast<TextLocalizerBase>(SharedFromThis()));
  registered_ = true;
}

// registered_ is set only by RegisterWith, so a localizer that never registered, or was already
// destroyed, leaves the service alone.
void TextLocalizerBase::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  if (auto service = Service()) service->Unregister(this);
}

void TextLocalizer::Start() {
  auto service = Service();
  if (!service) {
    Log::Error("[TextLocalizer] Start : no localization service is registered; '" + id + "' is not localized");
    return;
  }
  RegisterWith(*service);
}

void TextMeshLocalizer::Start() {
  // Set before the call, because a wait that ends at once clears it inside WaitAndRegister.
  waiting_ = true;
  WaitAndRegister(std::static_pointer_cast<TextMeshLocalizer>(SharedFromThis()), waitCancel_.Token()).Forget();
}

void TextMeshLocalizer::OnDestroy() {
  waitCancel_.Cancel();
  TextLocalizerBase::OnDestroy();
}

// Static and given `self` by value: the coroutine's own shared pointer keeps the component alive
// across the wait.
Engine::Task<> TextMeshLocalizer::WaitAndRegister(std::shared_ptr<TextMeshLocalizer> self, Engine::CancellationToken token) {
  try {
    co_await Engine::Async::WaitUntil([] { return Service() != nullptr; }, token);
  } catch (const Engine::OperationCanceledException&) {
    self->waiting_ = false;
    co_return;
  }
  self->waiting_ = false;
  // The wait can succeed after destruction has begun; registering then would come too late for
  // OnDestroy to undo.
  if (self->IsDestroyed() || self->IsDestroyPending()) co_return;
  if (auto service = Service()) self->RegisterWith(*service);
}

}  // namespace Kel::Localization
