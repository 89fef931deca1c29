#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// The user-messaging (consent) platform of the second mobile-ads SDK.
struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus status);

class IUserMessagingPlatform {
 public:
  virtual ~IUserMessagingPlatform() = default;
  // Updates the consent information; the callback gets the error, none on success.
  virtual void Update(const ConsentRequestParameters& parameters,
                      std::function<void(std::optional<FormError>)> onConsentInfoUpdated) = 0;
  // Loads and shows the consent form when one is required; the callback gets the form's error.
  virtual void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual bool CanRequestAds() const = 0;
};

// Outcome keys: "Update" and "Form". Success: the update makes the form required (status
// Required; a success valued "notRequired" makes it not required)
// and the form obtains consent; Error: the callback gets FormError{code, message};
// UserCancel (form only): the player closed the form, no error and consent not obtained.
// Unscripted: on a phone both succeed; in the editor and on a desktop build consent is not
// required and no form shows.
class FakeUserMessagingPlatform final : public StandIn, public IUserMessagingPlatform {
 public:
  explicit FakeUserMessagingPlatform(SdkContext context) : StandIn("Consent", std::move(context)) {}
  void Update(const ConsentRequestParameters& parameters,
              std::function<void(std::optional<FormError>)> onConsentInfoUpdated) override;
  void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> onDismissed) override;
  ConsentStatus GetConsentStatus() const override;
  bool CanRequestAds() const override;

  // The journal sequence of the first consent result delivered to the game (0 before any): what
  // was handed to an SDK before it is what left the device before consent.
  std::uint64_t ConsentResolvedAt() const;

 private:
  void Resolve(ConsentStatus status);

  mutable std::mutex mutex_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  std::uint64_t resolvedAt_ = 0;
};

}  // namespace Engine::Sdk
