/*
 * Plays the store's update service in process: a call is recorded, then answered with an outcome
 * that is translated into the store's error codes before the game's callback runs. Managers only
 * forward to the service that made them and hold no state of their own. Printing and parsing of
 * availabilities share one set of names, so a scripted text and a journal entry read alike.
 */
#include "engine/sdk/update/app_update.hpp"

namespace Engine::Sdk {
namespace {
// ParseUpdateAvailability tries just these values, so a new enumerator must be added here as well
// as in ToString before its name can be parsed.
constexpr UpdateAvailability kAvailabilities[] = {UpdateAvailability::Unknown, UpdateAvailability::UpdateNotAvailable,
                                                  UpdateAvailability::UpdateAvailable,
                                                  UpdateAvailability::DeveloperTriggeredUpdateInProgress};

// An error with code 0 would read as NoError and look like a success, so it becomes ErrorUnknown.
// Other numbers pass through: 6 arrives as ErrorApiNotAvailable, and one outside the enum is kept
// and printed as ErrorUnknown.
AppUpdateErrorCode CodeOf(const SdkOutcome& outcome) {
  switch (outcome.kind) {
    case SdkOutcome::Kind::UserCancel:
      return AppUpdateErrorCode::ErrorUserCanceled;
    case SdkOutcome::Kind::Error:
      return outcome.code == 0 ? AppUpdateErrorCode::ErrorUnknown : static_cast<AppUpdateErrorCode>(outcome.code);
    default:
      return AppUpdateErrorCode::NoError;
  }
}

// A manager is a handle on the service: it keeps the service alive while the game holds it.
class FakeAppUpdateManager final : public IAppUpdateManager {
 public:
  explicit FakeAppUpdateManager(std::shared_ptr<FakeAppUpdate> service) : service_(std::move(service)) {}
  void GetAppUpdateInfo(std::function<void(AppUpdateErrorCode, AppUpdateInfo)> onDone) override {
    service_->GetAppUpdateInfo(std::move(onDone));
  }
  void StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options,
                   std::function<void(AppUpdateErrorCode)> onDone) override {
    service_->StartUpdate(info, options, std::move(onDone));
  }

 private:
  std::shared_ptr<FakeAppUpdate> service_;
};
}  // namespace

// These texts are also what ParseUpdateAvailability matches, so renaming one changes what a script
// has to say.
const char* ToString(UpdateAvailability availability) {
  switch (availability) {
    case UpdateAvailability::Unknown:
      return "Unknown";
    case UpdateAvailability::UpdateNotAvailable:
      return "UpdateNotAvailable";
    case UpdateAvailability::UpdateAvailable:
      return "UpdateAvailable";
    case UpdateAvailability::DeveloperTriggeredUpdateInProgress:
      return "DeveloperTriggeredUpdateInProgress";
  }
  // Reached only by a number outside the enum. The switch has no default, which lets a compiler
  // warn about a forgotten enumerator.
  return "Unknown";
}

const char* ToString(AppUpdateErrorCode code) {
  switch (code) {
    case AppUpdateErrorCode::NoError:
      return "NoError";
    case AppUpdateErrorCode::ErrorUnknown:
      return "ErrorUnknown";
    case AppUpdateErrorCode::ErrorUserCanceled:
      return "ErrorUserCanceled";
    case AppUpdateErrorCode::ErrorUpdateUnavailable:
      return "ErrorUpdateUnavailable";
    case AppUpdateErrorCode::ErrorUpdateNotAllowed:
      return "ErrorUpdateNotAllowed";
    case AppUpdateErrorCode::ErrorUpdateInProgress:
      return "ErrorUpdateInProgress";
    case AppUpdateErrorCode::ErrorApiNotAvailable:
      return "ErrorApiNotAvailable";
  }
  return "ErrorUnknown";
}

// Matches the whole name, case included. On false, availability is left untouched, so the caller
// can preset its fallback.
bool ParseUpdateAvailability(std::string_view text, UpdateAvailability& availability) {
  for (auto candidate : kAvailabilities) {
    if (text == ToString(candidate)) {
      availability = candidate;
      return true;
    }
  }
  return false;
}

std::shared_ptr<IAppUpdateManager> FakeAppUpdate::CreateManager() {
  Record("CreateManager");
  // The service must already be owned by a shared_ptr, as shared_from_this throws
  // std::bad_weak_ptr otherwise.
  return std::make_shared<FakeAppUpdateManager>(std::static_pointer_cast<FakeAppUpdate>(shared_from_this()));
}

void FakeAppUpdate::GetAppUpdateInfo(std::function<void(AppUpdateErrorCode, AppUpdateInfo)> onDone) {
  Record("GetAppUpdateInfo");
  // The phone default reaches the callback as NoError with UpdateNotAvailable, the other one as
  // ErrorApiNotAvailable with the availability still Unknown.
  Answer("GetAppUpdateInfo",
         PlatformDefault(SdkOutcome::Success("UpdateNotAvailable"),
                         SdkOutcome::Error(static_cast<int>(AppUpdateErrorCode::ErrorApiNotAvailable))),
         "OnAppUpdateInfo", [onDone = std::move(onDone)](const SdkOutcome& outcome) {
           AppUpdateInfo info;
           if (outcome.kind == SdkOutcome::Kind::Success) {
             // Preset so that a success whose text is no availability name reads as no update.
             info.availability = UpdateAvailability::UpdateNotAvailable;
             ParseUpdateAvailability(outcome.value, info.availability);
           }
           // An empty callback is allowed; the request is recorded all the same.
           if (onDone) onDone(CodeOf(outcome), info);
         });
}

void FakeAppUpdate::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options,
                                std::function<void(AppUpdateErrorCode)> onDone) {
  // info and options go only into the journal. They do not steer the outcome, which is a success
  // unless scripted otherwise.
  Record("StartUpdate",
         {ToString(info.availability), options.immediate ? "immediate" : "flexible",
          options.allowAssetPackDeletion ? "allowAssetPackDeletion=true" : "allowAssetPackDeletion=false"});
  Answer("StartUpdate", SdkOutcome::Success(), "OnUpdateFinished",
         [onDone = std::move(onDone)](const SdkOutcome& outcome) {
           if (onDone) onDone(CodeOf(outcome));
         });
}

}  // namespace Engine::Sdk
