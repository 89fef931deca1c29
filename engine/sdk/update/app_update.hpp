#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// The store's in-app update service.
enum class UpdateAvailability {
  Unknown = 0,
  UpdateNotAvailable = 1,
  UpdateAvailable = 2,
  DeveloperTriggeredUpdateInProgress = 3
};
// The store's error codes; NoError on success.
enum class AppUpdateErrorCode {
  NoError = 0,
  ErrorUnknown = 1,
  ErrorUserCanceled = 2,
  ErrorUpdateUnavailable = 3,
  ErrorUpdateNotAllowed = 4,
  ErrorUpdateInProgress = 5,
  ErrorApiNotAvailable = 6,
};
const char* ToString(UpdateAvailability availability);
const char* ToString(AppUpdateErrorCode code);
bool ParseUpdateAvailability(std::string_view text, UpdateAvailability& availability);

struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
};
struct AppUpdateOptions {
  bool immediate = true;
  bool allowAssetPackDeletion = false;
};

class IAppUpdateManager {
 public:
  virtual ~IAppUpdateManager() = default;
  // Asks the store for the update information.
  virtual void GetAppUpdateInfo(std::function<void(AppUpdateErrorCode, AppUpdateInfo)> onDone) = 0;
  // Starts the update flow; the callback gets its error code when it ends.
  virtual void StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options,
                           std::function<void(AppUpdateErrorCode)> onDone) = 0;
};

// Creates update managers; each shares the service's script and journal.
class IAppUpdateService {
 public:
  virtual ~IAppUpdateService() = default;
  virtual std::shared_ptr<IAppUpdateManager> CreateManager() = 0;
};

// Outcome keys: "GetAppUpdateInfo" (Success valued with an availability name, "UpdateAvailable"
// for example; Error with an AppUpdateErrorCode number) and "StartUpdate" (Success; UserCancel
// gives ErrorUserCanceled; Error with a code). Unscripted: on a phone no update is available; in
// the editor and on a desktop build the store is absent (ErrorApiNotAvailable); an update flow
// succeeds.
class FakeAppUpdate final : public StandIn, public IAppUpdateService {
 public:
  explicit FakeAppUpdate(SdkContext context) : StandIn("AppUpdate", std::move(context)) {}
  std::shared_ptr<IAppUpdateManager> CreateManager() override;

  void GetAppUpdateInfo(std::function<void(AppUpdateErrorCode, AppUpdateInfo)> onDone);
  void StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options,
                   std::function<void(AppUpdateErrorCode)> onDone);
};

}  // namespace Engine::Sdk
