#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.hpp"
#include "engine/sdk/core/stand_in.hpp"

namespace Engine::Sdk {

// The header-bidding SDK.
struct BidResponse {
  std::string responseId;
  double price = 0.0;
};
struct BidError {
  int code = 0;
  std::string message;
};
// The mediation network the bids are for; `network` is the SDK's number of it.
struct BiddingMediationInfo {
  int network = 0;
  std::string version;
};

// One banner bid request. Its callbacks reach the main thread in subscription order; a disposed
// request delivers nothing.
class IBidRequest {
 public:
  virtual ~IBidRequest() = default;
  virtual Event<const BidResponse&>& OnSuccess() = 0;
  virtual Event<const BidError&>& OnFailure() = 0;
  virtual void Start() = 0;
  virtual void Dispose() = 0;
};

class IHeaderBiddingSdk {
 public:
  virtual ~IHeaderBiddingSdk() = default;
  virtual void Initialize(std::string_view appId) = 0;
  virtual void SetMediationInfo(const BiddingMediationInfo& info) = 0;
  virtual std::shared_ptr<IBidRequest> CreateBannerRequest(std::string_view slotId, int width, int height) = 0;
};

// Outcome key "BidRequest" (taken at Start): Success answers a response whose id is the value
// (or "bid-<n>"); Error answers BidError{code, message}. Unscripted: a bid on a phone, error 204
// (no bid) in the editor and on a desktop build.
class FakeHeaderBiddingSdk final : public StandIn, public IHeaderBiddingSdk {
 public:
  explicit FakeHeaderBiddingSdk(SdkContext context) : StandIn("Bidding", std::move(context)) {}
  void Initialize(std::string_view appId) override;
  void SetMediationInfo(const BiddingMediationInfo& info) override;
  std::shared_ptr<IBidRequest> CreateBannerRequest(std::string_view slotId, int width, int height) override;

  // Requests made and not disposed.
  int LiveRequests() const;

 private:
  friend class FakeBidRequest;
  mutable std::mutex mutex_;
  int live_ = 0;
  int made_ = 0;
};

}  // namespace Engine::Sdk
