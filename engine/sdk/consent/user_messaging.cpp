/*
 * Simulates a consent flow in two steps: Update decides whether a form is needed, and the form
 * step turns Required into Obtained. Both change the status when their answer is delivered, not
 * when called, and invoke the game's callback last. Resolve journals a settled status and keeps
 * the sequence of the first one. A form step run while the status is Unknown leaves it so.
 */
#include "engine/sdk/consent/user_messaging.hpp"

namespace Engine::Sdk {
namespace {
// A cancelled form also yields no error, so a callback has to read the status to tell it from
// consent.
std::optional<FormError> ErrorOf(const SdkOutcome& outcome) {
  if (outcome.kind != SdkOutcome::Kind::Error) return std::nullopt;
  return FormError{outcome.code, outcome.message};
}
}  // namespace

const char* ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

void FakeUserMessagingPlatform::Resolve(ConsentStatus status) {
  const std::uint64_t sequence = Journal().RecordCallback(Service(), std::string("Status:") + ToString(status));
  std::lock_guard lock(mutex_);
  status_ = status;
  // Only the first result counts: resolved at 12 and again at 20, it stays 12. Zero means none
  // yet.
  if (resolvedAt_ == 0) resolvedAt_ = sequence;
}

void FakeUserMessagingPlatform::Update(const ConsentRequestParameters& parameters,
                                       std::function<void(std::optional<FormError>)> onConsentInfoUpdated) {
  Record("Update", {parameters.tagForUnderAgeOfConsent ? "underAge=true" : "underAge=false"});
  Answer("Update", PlatformDefault(SdkOutcome::Success(), SdkOutcome::Success("notRequired")), "OnConsentInfoUpdated",
         [this, callback = std::move(onConsentInfoUpdated)](const SdkOutcome& outcome) {
           if (outcome.kind != SdkOutcome::Kind::Success) {
             Resolve(GetConsentStatus());  // the game goes on without a form
           } else if (outcome.value == "notRequired") {
             Resolve(ConsentStatus::NotRequired);
           } else {
             // Not yet a result, so Resolve is skipped and resolvedAt_ waits for the form. The
             // lock ends with this block, before the callback, which may query the status.
             std::lock_guard lock(mutex_);
             status_ = ConsentStatus::Required;
           }
           if (callback) callback(ErrorOf(outcome));
         });
}

void FakeUserMessagingPlatform::LoadAndShowConsentFormIfRequired(
    std::function<void(std::optional<FormError>)> onDismissed) {
  Record("LoadAndShowConsentFormIfRequired");
  Answer("Form", SdkOutcome::Success(), "OnConsentFormDismissed",
         [this, callback = std::move(onDismissed)](const SdkOutcome& outcome) {
           ConsentStatus status = GetConsentStatus();
           // Error and cancel keep Required, and NotRequired stays as it is even on success.
           if (outcome.kind == SdkOutcome::Kind::Success && status == ConsentStatus::Required) {
             status = ConsentStatus::Obtained;
           }
           Resolve(status);
           if (callback) callback(ErrorOf(outcome));
         });
}

ConsentStatus FakeUserMessagingPlatform::GetConsentStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool FakeUserMessagingPlatform::CanRequestAds() const {
  const ConsentStatus status = GetConsentStatus();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

std::uint64_t FakeUserMessagingPlatform::ConsentResolvedAt() const {
  std::lock_guard lock(mutex_);
  return resolvedAt_;
}

}  // namespace Engine::Sdk
