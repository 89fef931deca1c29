#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Kel::Sheet {

// A request for rows from the spreadsheet web service. The service answers both of its addresses
// with a JSON object of sheet name -> array of row objects.
class RSDFetchRequest {
 public:
  // (success, received text); a failure always gets "{}".
  using Completed = std::function<void(bool, const std::string&)>;

  static constexpr std::chrono::milliseconds kDefaultTimeLimit{60'000};

  virtual ~RSDFetchRequest() = default;

  // An asynchronous request bound to `caller` when it is a live component, otherwise a blocking
  // one. An empty server address is a setting error: std::invalid_argument.
  static std::unique_ptr<RSDFetchRequest> Create(std::string serverURL, std::string spreadsheetId,
                                                 std::string requestData, Engine::Ref<Engine::Component> caller);
  static std::unique_ptr<RSDFetchRequest> Create(std::string serverURL, std::string spreadsheetId,
                                                 Engine::Ref<Engine::Component> caller);

  // The rows of every sheet named in the request data ("getSheets").
  virtual bool Fetch(Completed onCompleted) = 0;
  // The rows of one sheet ("getData").
  virtual bool FetchSheet(std::string_view sheetName, Completed onCompleted) = 0;

  // Every query component is escaped, so data from the asset cannot add parameters.
  std::string ConstructFetchSheetURL() const;
  std::string ConstructFetchSheetURL(std::string_view sheetName) const;

  const std::string& ServerUrl() const { return _serverUrl; }
  const std::string& SpreadsheetId() const { return _spreadsheetId; }
  const std::string& RequestData() const { return _requestData; }

  // Bounds the whole request, also a blocking one; 60 seconds unless set.
  std::chrono::milliseconds TimeLimit() const { return timeLimit_; }
  void SetTimeLimit(std::chrono::milliseconds limit);

 protected:
  RSDFetchRequest(std::string serverURL, std::string spreadsheetId, std::string requestData);
  // Only https, or http while the engine's development setting allows it. False with a log line.
  bool CheckAddress(std::string_view operation) const;

  std::string _serverUrl;
  std::string _spreadsheetId;
  std::string _requestData;

 private:
  std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
};

// Advances once per frame in a routine of its owner component; Fetch returns false at once and
// the outcome comes through the callback, exactly once, also when the owner is switched off or
// destroyed before the answer arrives.
class RSDFetchRequestAsync final : public RSDFetchRequest {
 public:
  RSDFetchRequestAsync(std::string serverURL, std::string spreadsheetId, std::string requestData,
                       Engine::Ref<Engine::Component> caller);
  bool Fetch(Completed onCompleted) override;
  bool FetchSheet(std::string_view sheetName, Completed onCompleted) override;

 private:
  bool Start(std::string url, Completed onCompleted);
  Engine::Ref<Engine::Component> _caller;
};

// Holds the calling thread until the answer is complete or the time limit has run out; the
// callback runs before Fetch returns.
class RSDFetchRequestSync final : public RSDFetchRequest {
 public:
  RSDFetchRequestSync(std::string serverURL, std::string spreadsheetId, std::string requestData);
  bool Fetch(Completed onCompleted) override;
  bool FetchSheet(std::string_view sheetName, Completed onCompleted) override;

 private:
  bool Send(const std::string& url, const Completed& onCompleted);
};

}  // namespace Kel::Sheet
