/*
 * Runs the game's configuration step against a scripted remote service and checks the values, log
 * lines and level data that come out. Start() stands for one launch: it builds a service and
 * provider, scripts the fetch, then steps frames until InitConfigService finishes. Fetched values
 * outlive those objects, so a second Start() within a test acts as the next launch. The later
 * tests pass the provider on to LevelListSetup, which turns the texts into level lists and
 * catalogues.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/main_thread.hpp"
#include "engine/sdk/analytics/fake_remote_config.hpp"
#include "games/config_keys/config_key.hpp"
#include "games/config_keys/level_lists.hpp"
#include "quova/configs/config_cache.hpp"
#include "quova/configs/platform/platform_config_provider.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::Sdk::FakeRemoteConfig;
using Engine::Sdk::RemoteConfigDefaults;
using Games::ConfigKey;
using Games::LevelConfig;
using Games::LevelListSetup;
using Quova::Configs::ConfigBlueprint;
using Quova::Configs::PlayPrefCache;
using Quova::Configs::Platform::PlatformConfigProvider;

// The configuration step as the game runs it: the key table as defaults, then one fetch that
// brings `remote` (or fails when it is empty).
class GameConfigTest : public GamesTest {
 protected:
  // Work left in the queue by an earlier test must not run during this one's frames.
  void SetUp() override {
    GamesTest::SetUp();
    Engine::MainThreadQueue::Clear();
  }
  // The provider goes before the service it was given, and the queue is emptied before the base
  // fixture shuts down so that no leftover work reaches a later test.
  void TearDown() override {
    provider.reset();
    service.reset();
    Engine::MainThreadQueue::Clear();
    GamesTest::TearDown();
  }
  // An empty map means the fetch fails, not that it succeeds with no values. The outcome must be
  // scripted before InitConfigService runs, since that call starts the fetch.
  void Start(const RemoteConfigDefaults& remote) {
    service = std::make_shared<FakeRemoteConfig>();
    provider = std::make_shared<PlatformConfigProvider>(std::make_shared<PlayPrefCache>(), service);
    if (remote.empty())
      service->ScriptNextFetchFailure();
    else
      service->ScriptNextFetchSuccess(remote);
    // A new list for each launch, so levels from an earlier Start() cannot pass for the result of
    // this one.
    showAdLevels = std::make_shared<LevelConfig>();
    Await(ConfigKey::InitConfigService(provider, "1.4.2", showAdLevels));
  }
  void Await(const Engine::Task<>& task) {
    // Gives the task at most ten frames, so one that never finishes fails the test instead of
    // hanging it. The ASSERT below leaves this helper only; the calling test carries on.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
  }

  std::shared_ptr<FakeRemoteConfig> service;
  std::shared_ptr<PlatformConfigProvider> provider;
  std::shared_ptr<LevelConfig> showAdLevels;
};

TEST_F(GameConfigTest, KeyTableDeclaresEveryKeyWithItsDefault) {
  using Value = std::variant<int, float, std::string, bool>;
  // The type of a default matters as much as its value: -1 is an int key and 40.0f a float key.
  // The type picks the getter and the key list a row is checked against.
  const std::vector<std::pair<std::string_view, Value>> table = {
      {"level_dev", std::string()},
      {"level_prod", std::string()},
      {"level_bonus", std::string()},
      {"client_version", std::string("1.4.2")},
      {"ad_level", -1},
      {"ads_interval", 40.0f},
      {"level_rate", std::string("3,29,59")},
      {"level_hint", std::string("1")},
      {"brain_hint_cost", 50.0f},
      {"brain_reward_win", 50.0f},
      {"brain_playagain_cost", 100.0f},
      {"lock_level", 5},
      {"lock_bursh", -1},
      {"is_show_aoa", true},
      {"require_internet", false},
      {"required_internet_level", 5},
      {"internet_failed_delay", 7.0f},
      {"show_ad_levels", std::string("5,10,15,20")},
      {"can_show_play_on_ads", true},
      {"time_reload_collap_ad", 30.0f},
      {"show_collap_ad", true},
      {"rating_location", 3},
      {"rating_popup", true},
      {"level_repo_dev", std::string()},
      {"level_repo_prod", std::string()},
      {"revive_time", 60.0f},
      {"tutorial_level", 5},
      {"show_tutorial", true},
      {"inter_cooldown_after_show_reward", 60},
      {"use_mediation_aoa", true},
  };
  const auto blueprint = ConfigKey::CreateBlueprint("1.4.2");
  // Declared once per type, in table order; the repeated "is_show_aoa" is one key.
  std::vector<std::string> ints, floats, strings, bools;
  // Each row checks its default and adds its key to the expected list for its type, so the table's
  // order becomes the expected order.
  for (const auto& [key, value] : table) {
    SCOPED_TRACE(std::string(key));
    std::visit(
        [&, k = std::string(key)](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // The choice has to be made at compile time: the lambda is instantiated for each of the
          // four types, and comparing a string with GetInt's result would not compile.
          if constexpr (std::is_same_v<V, int>) {
            ints.push_back(k);
            EXPECT_EQ(blueprint->GetInt(k), v);
          } else if constexpr (std::is_same_v<V, float>) {
            floats.push_back(k);
            EXPECT_EQ(blueprint->GetFloat(k), v);
          } else if constexpr (std::is_same_v<V, std::string>) {
            strings.push_back(k);
            EXPECT_EQ(blueprint->GetString(k), v);
          } else {
            bools.push_back(k);
            EXPECT_EQ(blueprint->GetBool(k), v);
          }
        },
        value);
  }
  // Comparing whole lists also catches an extra, missing or moved key, which the per-key checks
  // above would let through.
  EXPECT_EQ(blueprint->IntKeys(), ints);
  EXPECT_EQ(blueprint->FloatKeys(), floats);
  EXPECT_EQ(blueprint->StringKeys(), strings);
  EXPECT_EQ(blueprint->BoolKeys(), bools);
  EXPECT_NO_THROW(blueprint->Export());

  // A first run without network reads every default through the provider, and logs no fetch.
  Start({});
  // AdCooldown reads the "ads_interval" key, hence the 40 from the table.
  EXPECT_EQ(provider->GetValue(ConfigKey::AdCooldown)->Float(), 40.0f);
  EXPECT_EQ(provider->GetValue(ConfigKey::ShowAdLevels)->String(), "5,10,15,20");
  EXPECT_EQ(provider->GetValue(ConfigKey::RateLevel)->String(), "3,29,59");
  EXPECT_EQ(provider->GetValue(ConfigKey::HintLevel)->String(), "1");
  EXPECT_TRUE(provider->GetValue(ConfigKey::IsShowAOA)->Boolean());
  EXPECT_FALSE(LogCapture().Contains("[RemoteConfig]"));
  // The highest listed level is 20, but membership means being listed: 11 lies within the range
  // and is still absent.
  EXPECT_EQ(showAdLevels->MaxLevel(), 20);
  EXPECT_TRUE(showAdLevels->HasLevel("10"));
  EXPECT_FALSE(showAdLevels->HasLevel("11"));

  // The next run, again without network, keeps what an earlier run fetched.
  Start({{"ads_interval", 12}, {"show_ad_levels", "7"}});
  // This fetch fails, yet 12 and 7 are read instead of the defaults 40 and "5,10,15,20", because
  // the previous launch stored them. The whole number 12 also reads back as a float.
  Start({});
  EXPECT_EQ(provider->GetValue(ConfigKey::AdCooldown)->Float(), 12.0f);
  EXPECT_EQ(showAdLevels->MaxLevel(), 7);
}

TEST_F(GameConfigTest, FetchLogsTheFixedLinesInOrder) {
  Start({{"level_prod", "Id,PrefabAddress a,A"}, {"ads_interval", 25.5}, {"use_mediation_aoa", "false"}});
  std::vector<std::string> lines;
  // The fixed lines are logged at Error level. The prefix test below keeps those that start with
  // the tag and drops other errors.
  for (const auto& line : LogCapture().Messages(Engine::LogLevel::Error))
    if (line.rfind("[RemoteConfig]", 0) == 0) lines.push_back(line);
  // Keys missing from the fetch appear with their defaults, such as -1 for the ad level, and an
  // empty text leaves the space after its colon. The text "false" for use_mediation_aoa is printed
  // as the boolean it was read as.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[RemoteConfig] Client version: 1.4.2",
                       "[RemoteConfig] Level Dev: ",
                       "[RemoteConfig] Level Prod: Id,PrefabAddress a,A",
                       "[RemoteConfig] Level Bonus: ",
                       "[RemoteConfig] Ad Level: -1",
                       "[RemoteConfig] Ad Cooldown 25.5",
                       "[RemoteConfig] Rate Level 3,29,59",
                       "[RemoteConfig] Hint Level 1",
                       "[RemoteConfig] Show Ad Level 5,10,15,20",
                       "[RemoteConfig] use max AOA false",
                   }));
}

TEST_F(GameConfigTest, LevelListsFallBackToTheirDefaultWhenNothingIsListed) {
  struct Case {
    std::string text;
    int maxLevel;
    std::vector<std::string> listed, notListed;
    bool fallback;
  };
  // Items are trimmed before they are stored, so "5, 10 ,7" lists "10" and not " 10". Text with no
  // usable number falls back to 3,29,59 with maximum 59. 99999999999 does not fit an int, so it
  // counts as unusable too.
  const std::vector<Case> cases = {
      {"5,10,15,20", 20, {"5", "10", "20"}, {"11", "0"}, false},
      {"5, 10 ,7", 10, {"5", "10", "7"}, {" 10"}, false},
      {"4,x,8", 8, {"4", "8"}, {"x"}, false},  // the bad item alone is left out
      {"", 59, {"3", "29", "59"}, {}, true},
      {"   ", 59, {"3", "29", "59"}, {}, true},
      {"x", 59, {"3", "29", "59"}, {"x"}, true},
      {"99999999999", 59, {"3"}, {"99999999999"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    // Without this, a fallback message from an earlier row would satisfy or break the check for
    // this one.
    LogCapture().Clear();
    Start({{"level_rate", c.text}, {"level_hint", "2"}, {"show_ad_levels", "6"}});
    LevelConfig rate, hint, ads;
    // Level 100 is listed first, then must be gone after the setup call, even on rows that fall
    // back.
    rate.ParseConfig("100");  // a list is replaced, not added to
    LevelListSetup::InitRateConfig(rate, *provider);
    LevelListSetup::InitHintLevelConfig(hint, *provider);
    LevelListSetup::InitShowAdLevelConfig(ads, *provider);
    EXPECT_EQ(rate.MaxLevel(), c.maxLevel);
    for (const auto& level : c.listed) EXPECT_TRUE(rate.HasLevel(level)) << level;
    for (const auto& level : c.notListed) EXPECT_FALSE(rate.HasLevel(level)) << level;
    EXPECT_FALSE(rate.HasLevel("100"));
    // Checked both ways: the message must appear on fallback rows and be absent from the others.
    EXPECT_EQ(LogCapture().Contains("lists no level; using the default '3,29,59'"), c.fallback);
    // The hint and ad lists read their own keys, so a bad rate text does not disturb them.
    EXPECT_TRUE(hint.HasLevel("2"));
    EXPECT_TRUE(ads.HasLevel("6"));
  }
}

TEST_F(GameConfigTest, RemoteLevelTextsBuildTheCataloguesOrFallBackToTheSheets) {
  Games::LevelSheets sheets;
  // Content rows carry an id and a prefab address, while order rows name the address alone. The
  // order S2, S1 therefore gives the levels s2, s1.
  sheets.LevelRepoDev = {Content("s1", "S1"), Content("s2", "S2"), Content("p1", "P1")};
  sheets.LevelProduct = {Order("S2"), Order("S1")};
  sheets.PremiumLevelDev = {Order("P1")};
  struct Case {
    std::string what, repoText, orderText;
    std::vector<std::string> contentIds;  // the content table's rows
    std::vector<std::string> levelIds;    // the normal levels in order
    std::string logged;                   // a fragment of the expected error, or none
  };
  // Order rows find their content by prefab address: x,R2 and y,R1 give the levels r2, r1, and the
  // order rows' own ids x and y do not appear. The two texts fall back separately. In the last row
  // remote content meets the sheet order S2, S1: no content has S2, so that level keeps its place
  // with an empty id and S1 becomes r1.
  const std::vector<Case> cases = {
      {"spaces separate rows",
       "Id,PrefabAddress,Step r1,R1,3 r2,R2,4",
       "Id,PrefabAddress x,R2 y,R1",
       {"r1", "r2"},
       {"r2", "r1"},
       ""},
      {"empty texts take the sheets", "", "", {"s1", "s2", "p1"}, {"s2", "s1"}, ""},
      {"only spaces take the sheets",
       "   ",
       "  ",
       {"s1", "s2", "p1"},
       {"s2", "s1"},
       "level_repo_prod holds only white space"},
      {"a header alone gives no row",
       "Id,PrefabAddress",
       "Id,PrefabAddress",
       {"s1", "s2", "p1"},
       {"s2", "s1"},
       "level_repo_prod gives no level row"},
      {"a bad number keeps its row",
       "Id,PrefabAddress,Step r1,R1,many",
       "Id,PrefabAddress x,R1",
       {"r1"},
       {"r1"},
       "many"},
      {"remote content, sheet order", "Id,PrefabAddress,Step r1,S1,1", "", {"r1"}, {"", "r1"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the messages of earlier rows, so a fragment found below was logged by this one.
    LogCapture().Clear();
    Start({{"level_repo_prod", c.repoText}, {"level_prod", c.orderText}, {"level_rate", "1"}});
    const auto catalogues = LevelListSetup::InitLevels(*provider, sheets);
    std::vector<std::string> contentIds;
    for (const auto& row : catalogues.LevelRepoDatabase->GetAll()) contentIds.push_back(row->Id);
    EXPECT_EQ(contentIds, c.contentIds);
    std::vector<std::string> levelIds;
    // Orders count from 1 up to and including LevelNumber(). An order row without matching content
    // still yields a level object, so the call to Id() holds for it too.
    for (int order = 1; order <= catalogues.LevelRepository->LevelNumber(); ++order)
      levelIds.push_back(catalogues.LevelRepository->GetByOrder(order)->Id());
    EXPECT_EQ(levelIds, c.levelIds);
    // The count comes from the order rows: it stays 1 even when the remote content has no row for
    // P1.
    EXPECT_EQ(catalogues.PremiumLevelRepository->LevelNumber(), 1);  // always the shipped sheet
    // An empty fragment skips the check; it does not claim that the row logs nothing.
    if (!c.logged.empty()) {
      EXPECT_TRUE(LogCapture().Contains(c.logged)) << c.logged;
    }
  }
}

}  // namespace
}  // namespace GamesTests
