/*
 * Plays out banner bids from scripted outcomes. The SDK object creates and counts requests; each
 * request holds it by shared pointer, so it outlives them. Start draws the outcome and queues an
 * answer, which raises one of the two events unless the request has been disposed or destroyed by
 * then. live_ and made_ change only under the SDK's mutex.
 */
#include "engine/sdk/bidding/bidding_sdk.hpp"

namespace Engine::Sdk {

class FakeBidRequest final : public IBidRequest, public std::enable_shared_from_this<FakeBidRequest> {
 public:
  FakeBidRequest(std::shared_ptr<FakeHeaderBiddingSdk> sdk, std::string slotId, int number)
      : sdk_(std::move(sdk)), slotId_(std::move(slotId)), number_(number) {}
  // Dropping the last pointer counts as disposal too; disposed_ keeps an explicit Dispose from
  // lowering live_ twice.
  ~FakeBidRequest() override { Dispose(); }

  Event<const BidResponse&>& OnSuccess() override { return success_; }
  Event<const BidError&>& OnFailure() override { return failure_; }

  void Start() override {
    sdk_->Record("BidRequest.Start", {slotId_});
    const SdkOutcome outcome = sdk_->Script().Next(
        "BidRequest", StandIn::PlatformDefault(SdkOutcome::Success(), SdkOutcome::Error(204, "no bid")));
    if (outcome.kind == SdkOutcome::Kind::NeverAnswers) return;
    // A strong pointer here would keep a dropped request alive, and counted as live, until its
    // answer ran.
    std::weak_ptr<FakeBidRequest> weak = weak_from_this();
    sdk_->Deliver(
        outcome.kind == SdkOutcome::Kind::Success ? "BidRequest.OnSuccess" : "BidRequest.OnFailure",
        [weak, outcome, number = number_]() {
          const std::shared_ptr<FakeBidRequest> self = weak.lock();  // held: a handler may drop it
          if (!self || self->disposed_) return;
          if (outcome.kind == SdkOutcome::Kind::Success) {
            // With an empty value the third request made answers "bid-3".
            self->success_.Raise(
                BidResponse{outcome.value.empty() ? "bid-" + std::to_string(number) : outcome.value, 0.5});
          } else {
            // Any kind but Success and NeverAnswers ends here.
            self->failure_.Raise(BidError{outcome.code, outcome.message});
          }
        },
        outcome.delayFrames);
  }

  void Dispose() override {
    if (disposed_) return;
    disposed_ = true;
    sdk_->Record("BidRequest.Dispose", {slotId_});
    std::lock_guard lock(sdk_->mutex_);
    --sdk_->live_;
  }

 private:
  std::shared_ptr<FakeHeaderBiddingSdk> sdk_;
  std::string slotId_;
  int number_;
  bool disposed_ = false;
  Event<const BidResponse&> success_;
  Event<const BidError&> failure_;
};

void FakeHeaderBiddingSdk::Initialize(std::string_view appId) { Record("Initialize", {std::string(appId)}); }

void FakeHeaderBiddingSdk::SetMediationInfo(const BiddingMediationInfo& info) {
  Record("SetMediationInfo", {std::to_string(info.network), info.version});
}

std::shared_ptr<IBidRequest> FakeHeaderBiddingSdk::CreateBannerRequest(std::string_view slotId, int width, int height) {
  Record("CreateBannerRequest", {std::string(slotId), std::to_string(width), std::to_string(height)});
  int number = 0;
  {
    std::lock_guard lock(mutex_);
    ++live_;
    number = ++made_;
  }
  // shared_from_this needs the SDK object itself to be owned by a shared_ptr.
  return std::make_shared<FakeBidRequest>(std::static_pointer_cast<FakeHeaderBiddingSdk>(shared_from_this()),
                                          std::string(slotId), number);
}

int FakeHeaderBiddingSdk::LiveRequests() const {
  std::lock_guard lock(mutex_);
  return live_;
}

}  // namespace Engine::Sdk
