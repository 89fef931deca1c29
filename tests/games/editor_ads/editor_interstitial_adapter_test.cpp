/*
 * Exercises the editor interstitial adapter through its events. The tests fetch the shared
 * instance, let Record append each event to one trace, call Show and compare the trace without
 * stepping a frame, so the events have to be raised inside the call. Handlers must be subscribed
 * before the Show whose events they want, since earlier events are not repeated for them. The
 * instance, with its handlers, stays the same until Engine::Player::Reset.
 */
#include "games/editor_ads/editor_interstitial_adapter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/tasks/task.hpp"
#include "games/ads/null_adapters.hpp"
#include "tests/games/games_fixture.hpp"

namespace {

using Games::EditorInterstitialAdapter;
using Games::Ads::AdError;
using Games::Ads::AdPlacement;
using Games::Ads::ImpressionData;

class EditorInterstitial : public GamesTests::GamesTest {
 protected:
  // Subscribes a recorder to every event.
  void Record(EditorInterstitialAdapter& adapter) {
    adapter.OnLoadSucceeded().Add([this] { trace.emplace_back("loaded"); });
    adapter.OnLoadFailed().Add([this](AdError) { trace.emplace_back("load failed"); });
    adapter.OnShowFailed().Add([this](AdPlacement, AdError) { trace.emplace_back("show failed"); });
    adapter.OnShowSucceeded().Add([this](AdPlacement p) { trace.push_back("shown " + p.location); });
    adapter.OnClicked().Add([this](AdPlacement p) { trace.push_back("clicked " + p.location); });
    adapter.OnClosed().Add([this](AdPlacement p) { trace.push_back("closed " + p.location); });
    adapter.OnImpressionSuccess().Add([this](ImpressionData) { trace.emplace_back("impression"); });
  }
  // All events share one list, so a comparison checks their order across kinds as well as their
  // number.
  std::vector<std::string> trace;
};

TEST_F(EditorInterstitial, IsAlwaysReadyAndAShowReportsShownClickedClosedInOneCall) {
  auto adapter = EditorInterstitialAdapter::Instance();
  EXPECT_EQ(adapter, EditorInterstitialAdapter::Instance());
  adapter->Show({"NoHandlersYet"});  // nothing subscribed: nothing happens, nothing fails
  Record(*adapter);
  EXPECT_TRUE(adapter->IsReady());
  adapter->Load();
  adapter->Show({"LevelComplete"});
  // There is no second Load before this Show: showing an ad does not use it up, and IsReady stays
  // true afterwards.
  adapter->Show({"Pause"});
  EXPECT_TRUE(adapter->IsReady());
  // No failure and no impression ever, so no ad revenue is recorded inside the editor.
  EXPECT_EQ(trace, (std::vector<std::string>{"loaded", "shown LevelComplete", "clicked LevelComplete",
                                             "closed LevelComplete", "shown Pause", "clicked Pause", "closed Pause"}));
}

TEST_F(EditorInterstitial, ACallerWaitingForTheCloseThroughTheContainerContinuesAtOnce) {
  auto ads = Games::Ads::DebugAdAdapter::Instance();
  ads->SetInterstitial(EditorInterstitialAdapter::Instance());
  EXPECT_TRUE(ads->Initialize().IsCompletedSuccessfully());
  Engine::TaskCompletionSource<> closed;
  ads->Interstitial()->OnClosed().Add([&closed](AdPlacement) { closed.TrySetResult(); });
  auto wait = closed.Task();
  ads->Interstitial()->Show({"LevelComplete"});
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST_F(EditorInterstitial, AHandlerThatEndsThePlacementsOwnerLeavesTheLaterEventsTheirPlacement) {
  auto adapter = EditorInterstitialAdapter::Instance();
  // In the usual standard libraries 64 characters exceed a string's inline buffer, so
  // owner.reset() frees heap memory. A closed event that still read the caller's placement would
  // then touch freed text.
  auto owner = std::make_unique<AdPlacement>(AdPlacement{std::string(64, 'p')});
  adapter->OnShowSucceeded().Add([&owner](AdPlacement) { owner.reset(); });
  Record(*adapter);
  adapter->Show(*owner);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[2], "closed " + std::string(64, 'p'));
}

TEST_F(EditorInterstitial, EachEngineHasItsOwnInstanceWithNoHandlers) {
  auto first = EditorInterstitialAdapter::Instance();
  Record(*first);
  auto debugAds = Games::Ads::DebugAdAdapter::Instance();
  debugAds->SetInterstitial(first);
  Engine::Player::Reset();
  auto second = EditorInterstitialAdapter::Instance();
  // The local variable first keeps the old adapter alive, so the new one cannot get the same
  // address and the pointer comparison is meaningful.
  EXPECT_NE(first, second);
  EXPECT_TRUE(second->OnClosed().Empty());
  // The container of the new engine starts over with a null interstitial, never ready.
  EXPECT_FALSE(Games::Ads::DebugAdAdapter::Instance()->Interstitial()->IsReady());
  second->Show({"Fresh"});
  // The recorder is still subscribed to first, so an empty trace shows that a Show on second does
  // not reach the old handlers.
  EXPECT_TRUE(trace.empty());
}

}  // namespace
