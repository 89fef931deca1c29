#pragma once
#include <functional>
#include <string>

#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

struct ReferrerDetails {
  std::string installReferrer;
};
struct ReferrerError {
  std::string message;  // may be empty
  int responseCode = 0;
};

// The install-referrer plug-in.
class IInstallReferrer {
 public:
  virtual ~IInstallReferrer() = default;
  virtual void GetInstallReferrerDetails(std::function<void(const ReferrerDetails&)> onSuccess,
                                         std::function<void(const ReferrerError&)> onError) = 0;
};

// Outcome key "GetInstallReferrerDetails": Success valued with the referrer text; Error with
// response code and message. Unscripted: an empty referrer on a phone; elsewhere the plug-in is
// missing (response code -1, "feature not supported").
class FakeInstallReferrer final : public StandIn, public IInstallReferrer {
 public:
  explicit FakeInstallReferrer(SdkContext context) : StandIn("InstallReferrer", std::move(context)) {}
  void GetInstallReferrerDetails(std::function<void(const ReferrerDetails&)> onSuccess,
                                 std::function<void(const ReferrerError&)> onError) override;
};

}  // namespace Engine::Sdk
