/*
 * Checks what the game gets from its outside services when nothing has been installed, and how
 * replacing them behaves. The defaults answer as if start-up were done and show no ads, so the
 * game can run without a publisher SDK. Setters swap in a recording fake, refuse null with an
 * error line and keep what was there. An engine reset brings the service defaults back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "games/ads/ad_types.hpp"
#include "games/ads/null_adapters.hpp"
#include "games/neighbours/neighbour_services.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/game_neighbour_fakes.hpp"

namespace {

using Games::Neighbours::NeighbourServices;

class NeighbourDefaults : public GamesTests::GamesTest {};

TEST_F(NeighbourDefaults, WithoutAPublisherSdkStartUpIsCompleteAndTheDeviceIdIsTheEngines) {
  // Changes one field of a copy and puts the whole record back, so the other device facts stay as
  // they were.
  auto facts = Engine::Application::Device();
  facts.deviceUniqueIdentifier = "device-42";
  Engine::Application::SetDevice(facts);
  auto& services = NeighbourServices::Get();
  EXPECT_TRUE(services.VarnelMain()->InitComplete());
  EXPECT_EQ(services.DeviceInfoRepo()->DeviceId(), "device-42");
  EXPECT_FALSE(services.AppOpenAdManager()->IsShowingAd());
  services.AppOpenAdManager()->SetResumeFromAds(true);
  EXPECT_TRUE(services.AppOpenAdManager()->ResumeFromAds());

  // An installed neighbour answers until the engine resets; null is refused.
  auto sdk = std::make_shared<TestSupport::RecordingPublisherSdk>();
  services.SetVarnelMain(sdk);
  services.SetVarnelMain(nullptr);
  // The default would answer true, so false shows that the fake survived the null. The poll count
  // of one confirms that it was the one asked.
  EXPECT_FALSE(services.VarnelMain()->InitComplete());
  EXPECT_EQ(sdk->initCompletePolls, 1);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "null publisher SDK start-up was refused"));
  Engine::Player::Reset();
  // Fetched anew after the reset instead of through the earlier reference. The resume flag set to
  // true above is back to false as well.
  EXPECT_TRUE(NeighbourServices::Get().VarnelMain()->InitComplete());
  EXPECT_FALSE(NeighbourServices::Get().AppOpenAdManager()->ResumeFromAds());
}

TEST_F(NeighbourDefaults, TheDebugContainerStartsWithNullAdaptersAndRefusesNullSlots) {
  auto ads = Games::Ads::DebugAdAdapter::Instance();
  EXPECT_EQ(ads, Games::Ads::DebugAdAdapter::Instance());
  EXPECT_TRUE(ads->Initialize().IsCompletedSuccessfully());
  EXPECT_FALSE(ads->Interstitial()->IsReady());
  ads->Interstitial()->Show({"LevelComplete"});  // a null adapter shows nothing and fails nothing
  ads->Banner()->Load({"Bottom"}, Games::Ads::BannerSize::Adaptive, Games::Ads::BannerPosition::Bottom);
  ads->AppOpen()->Load();
  Games::Ads::NullCollapsible::Instance()->Load();

  auto banner = std::make_shared<TestSupport::RecordingBannerAdapter>();
  ads->SetBanner(banner);
  ads->SetBanner(nullptr);
  // Nothing was installed in this slot, so refusing null leaves its null adapter, and callers
  // still get an object to call.
  ads->SetMrec(nullptr);
  EXPECT_EQ(ads->Banner(), banner);
  EXPECT_TRUE(ads->Mrec());
  // One error for each refused null. The calls on the null adapters above must therefore have
  // logged no error.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 2u);
}

TEST_F(NeighbourDefaults, AdValueNamesAreTheDesignsAndAnUnknownValueReadsAsTheFirst) {
  EXPECT_STREQ(Games::Ads::ToString(Games::Ads::AdFormat::RewardedVideo), "RewardedVideo");
  EXPECT_STREQ(Games::Ads::ToString(Games::Ads::AdFormat::CollapsibleBanner), "CollapsibleBanner");
  EXPECT_STREQ(Games::Ads::ToString(Games::Ads::AdErrorCode::NoAdToShow), "NoAdToShow");
  // 99 and -3 lie outside the named values, one above and one below. The lookup must give a usable
  // string for both, since callers treat the result as text.
  EXPECT_STREQ(Games::Ads::ToString(static_cast<Games::Ads::AdFormat>(99)), "Unidentified");
  EXPECT_STREQ(Games::Ads::ToString(static_cast<Games::Ads::AdErrorCode>(-3)), "Unexpected");
}

}  // namespace
