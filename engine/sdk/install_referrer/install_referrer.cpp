/*
 * Answers a referrer request with one scripted or platform-default outcome, passed later to at
 * most one of the two handlers.
 */
#include "engine/sdk/install_referrer/install_referrer.hpp"

namespace Engine::Sdk {

void FakeInstallReferrer::GetInstallReferrerDetails(std::function<void(const ReferrerDetails&)> onSuccess,
                                                    std::function<void(const ReferrerError&)> onError) {
  Record("GetInstallReferrerDetails");
  Answer("GetInstallReferrerDetails",
         PlatformDefault(SdkOutcome::Success(), SdkOutcome::Error(-1, "feature not supported")), "OnInstallReferrer",
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const SdkOutcome& outcome) {
           // Everything but Success goes to onError, so a scripted UserCancel() arrives there as
           // code 0 with an empty message. Either handler may be empty.
           if (outcome.kind == SdkOutcome::Kind::Success) {
             if (onSuccess) onSuccess(ReferrerDetails{outcome.value});
           } else if (onError) {
             onError(ReferrerError{outcome.message, outcome.code});
           }
         });
}

}  // namespace Engine::Sdk
