/*
 * Checks how gains and spends move a balance, which notice the player sees and what is logged or
 * broadcast. Most tests call the consumer, which changes amounts in the repository and opens
 * dialogs through the recording manager; Shown then turns the recorded spawns back into texts.
 * Other tests call the repository directly. Spawns and log entries pile up during a test, so a
 * check that wants only the latest ones has to clear the list first or count from the start.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry/type_registry.hpp"
#include "games/framework/currency_consumer.hpp"
#include "games/framework/currency_repository.hpp"
#include "kel/event_system/callback.hpp"
#include "kel/event_system/event_key.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/localization/localization_service.hpp"
#include "kel/localization/register_localization_types.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/sheet/register_sheet_types.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/recording_dialogs.hpp"
#include "visualflow/services/auto_hide_notification_dialog.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace GamesTests {
namespace {

using Games::Framework::Currency;
using Games::Framework::CurrencyRepository;
using Games::Framework::CurrencyType;
using Games::Framework::LocalCurrencyConsumer;
using TestSupport::RecordingAutoHideNotificationDialog;
using TestSupport::RecordingDialogManager;
using TestSupport::RecordingNotificationOkDialog;
using VisualFlow::Services::AutoHideNotificationDialog;
using VisualFlow::Services::DialogId;
using VisualFlow::Services::NotificationOkDialog;

// The change notice puts this tag straight after the signed amount, so a gain of 2 hints reads
// "+2" followed by kHintTag.
const std::string kHintTag = "<sprite name=\"dialogIcon_1\">";
const std::string kCoinTag = "<sprite name=\"dialogIcon_0\">";

// The texts of the notices shown so far, in order, and every one of them showing.
struct Notices {
  // Holds gains and spends alike, told apart by their sign; refused spends go to notEnough because
  // they use the other dialog.
  std::vector<std::string> changes;
  std::vector<std::string> notEnough;
};

class CurrencyTest : public GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    auto& registry = Engine::TypeRegistry::Instance();
    Kel::Sheet::RegisterSheetTypes(registry);
    Kel::Localization::RegisterLocalizationTypes(registry);
    sheet_ = std::make_shared<Kel::Sheet::RSDAsset>();
    // The sheet name "UI" has to match the top-level key of the JSON below, and the type name ties
    // its rows to the localization type registered above.
    sheet_->SetSheetDescriptions({Kel::Sheet::RSDSheetDesc("UI", "Kel.Localization.LocalizationData")});
    // The currency name replaces {0}, which gives the "Not enough Hint" that SpendTable expects.
    sheet_->SetCachedJsonData(R"({"UI": [{"Id": "NotEnoughCurrency", "English": "Not enough {0}"}]})");
    sheet_->Init(
        {}, std::make_shared<Kel::Sheet::RSDSerializerDefaultMini>(std::make_shared<Kel::Sheet::RSDConverterAOT>()));
    Kel::Services::ServiceLocator::Register<Kel::Localization::ILocalizationService>(
        std::make_shared<Kel::Localization::LocalizationService>(sheet_.get()));

    repository = std::make_shared<CurrencyRepository>();
    // Coin goes in before Hint, and the repository test expects CurrencyTypes to list them in this
    // order.
    repository->AddCurrency(std::make_shared<Currency>("Coin", CurrencyType::Coin, FLT_MAX));
    repository->AddCurrency(std::make_shared<Currency>("Hint", CurrencyType::Hint, FLT_MAX));
    dialogs = Engine::SceneObject::Create("Dialogs")->AddComponent<RecordingDialogManager>();
    dialogs->AddDialogData<AutoHideNotificationDialog, RecordingAutoHideNotificationDialog>(DialogId::GenericAutoHide);
    dialogs->AddDialogData<NotificationOkDialog, RecordingNotificationOkDialog>(DialogId::GenericOkNoTitle);
    consumer = std::make_shared<LocalCurrencyConsumer>(repository, dialogs);
    // Drops whatever the set-up logged, so tests that count errors see only their own.
    LogCapture().Clear();
  }

  // Reads every spawn since the list was last cleared and removes none, so calling it twice gives
  // the same answer. The dialog type decides the list, and the id is checked against that type.
  Notices Shown() const {
    Notices shown;
    for (const auto& spawn : dialogs->spawns) {
      EXPECT_TRUE(spawn.dialog->IsShowing());
      if (auto change = spawn.dialog.As<RecordingAutoHideNotificationDialog>()) {
        EXPECT_EQ(spawn.id, DialogId::GenericAutoHide);
        shown.changes.push_back(change->text);
      } else if (auto ok = spawn.dialog.As<RecordingNotificationOkDialog>()) {
        EXPECT_EQ(spawn.id, DialogId::GenericOkNoTitle);
        EXPECT_EQ(ok->title, "");
        shown.notEnough.push_back(ok->content);
      }
    }
    return shown;
  }

  // Works only for Coin and Hint, which SetUp adds: GetCurrency returns null for a type the
  // repository lacks, and the result is dereferenced here unchecked.
  float Balance(CurrencyType type) const { return repository->GetCurrency(type)->TotalAmountFloat(); }

  // The localization service receives only a raw pointer to this asset, so the fixture keeps the
  // ownership.
  std::shared_ptr<Kel::Sheet::RSDAsset> sheet_;
  std::shared_ptr<CurrencyRepository> repository;
  Engine::Ref<RecordingDialogManager> dialogs;
  std::shared_ptr<LocalCurrencyConsumer> consumer;
};

// Spending compares the cost with the balance exactly. Against the rounded-up total a balance of
// 1.5 would have enough for 2 and the player would spend half a hint that was never there; so
// this table expects the opposite of that rule. A negative cost is a refused spend, not a
// success that changed nothing.
TEST_F(CurrencyTest, SpendTable) {
  struct Case {
    const char* what;
    float balance;
    float cost;
    // Kept apart from spent because the two differ for a negative cost: a balance of 3 covers -1,
    // yet the spend is refused.
    bool enough;
    bool spent;
    float after;
    std::vector<std::string> changes;
    std::vector<std::string> notEnough;
  };
  // Every ordered comparison with NaN is false, so no balance covers it. The spend is refused
  // without a "not enough" notice, unlike a cost of 2 against 1.5.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"1.5 does not cover 2", 1.5f, 2.0f, false, false, 1.5f, {}, {"Not enough Hint"}},
      {"exact balance", 2.0f, 2.0f, true, true, 0.0f, {"-2" + kHintTag}, {}},
      {"cost 0", 0.0f, 0.0f, true, true, 0.0f, {"-0" + kHintTag}, {}},
      {"nothing left", 0.0f, 1.0f, false, false, 0.0f, {}, {"Not enough Hint"}},
      {"fraction", 2.5f, 1.5f, true, true, 1.0f, {"-1.5" + kHintTag}, {}},
      {"negative cost", 3.0f, -1.0f, true, false, 3.0f, {}, {}},
      {"NaN cost", 3.0f, nan, false, false, 3.0f, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the balance outright instead of adding to it, so no row depends on what the row before
    // left behind.
    repository->SetAmount(CurrencyType::Hint, c.balance);
    dialogs->spawns.clear();
    // The row's notices are read after both HasEnough and Sink, so a single "Not enough Hint"
    // means that the two calls together show it once.
    auto hasEnough = consumer->HasEnough(CurrencyType::Hint, c.cost);
    ASSERT_TRUE(hasEnough.IsCompleted());
    EXPECT_EQ(hasEnough.Result(), c.enough);
    auto sink = consumer->Sink(CurrencyType::Hint, c.cost);
    ASSERT_TRUE(sink.IsCompleted()) << "finishes in the frame it is called in";
    EXPECT_EQ(sink.Result(), c.spent);
    EXPECT_EQ(Balance(CurrencyType::Hint), c.after);
    EXPECT_EQ(Shown().changes, c.changes);
    EXPECT_EQ(Shown().notEnough, c.notEnough);
  }
  // The log is not cleared between rows, so entries from any row can still be found here. The -1
  // in the second text is the cost of the negative row.
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "Not enough mATH 2"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "refused to spend -1 Hint"));
}

TEST_F(CurrencyTest, SourceShowsTheGainAndAddsIt) {
  auto source = consumer->Source(CurrencyType::Hint, 2.0f);
  ASSERT_TRUE(source.IsCompletedSuccessfully());
  // The task is dropped, yet the notice and the balance are checked with no frame step between, so
  // both changes must happen inside the call.
  consumer->Source(CurrencyType::Coin, 1.5f).Forget();
  EXPECT_EQ(Shown().changes, (std::vector<std::string>{"+2" + kHintTag, "+1.5" + kCoinTag}))
      << "two quick gains show two notices";
  EXPECT_EQ(Balance(CurrencyType::Hint), 2.0f);
  EXPECT_EQ(Balance(CurrencyType::Coin), 1.5f);

  // Nothing would be added, so no gain is shown either.
  consumer->Source(CurrencyType::Hint, -1.0f).Forget();
  // The count still includes the two earlier gains, so 2 means that the negative amount added no
  // notice.
  EXPECT_EQ(Shown().changes.size(), 2u);
  EXPECT_EQ(Balance(CurrencyType::Hint), 2.0f);
}

// Without dialog data the show fails; the notice is logged as missing and the balance still
// changes, so a content fault never costs the player a gain or a spend.
TEST_F(CurrencyTest, AMissingNoticeDialogNeverBlocksTheChange) {
  auto bare = Engine::SceneObject::Create("Bare")->AddComponent<RecordingDialogManager>();
  // Uses the fixture's repository, so Balance sees these changes: 0 + 3 - 1 leaves 2, which is too
  // little for the spend of 5 below.
  LocalCurrencyConsumer consumerWithoutData(repository, bare);
  consumerWithoutData.Source(CurrencyType::Hint, 3.0f).Forget();
  auto spent = consumerWithoutData.Sink(CurrencyType::Hint, 1.0f);
  ASSERT_TRUE(spent.IsCompletedSuccessfully());
  EXPECT_TRUE(spent.Result());
  auto short_ = consumerWithoutData.Sink(CurrencyType::Hint, 5.0f);
  EXPECT_FALSE(short_.Result());
  EXPECT_EQ(Balance(CurrencyType::Hint), 2.0f);
  size_t missing = 0;
  for (const auto& line : LogCapture().Messages(Engine::LogLevel::Error)) {
    if (line.find("the notice could not be shown") != std::string::npos) ++missing;
  }
  // One entry each for the gain, the spend and the refused spend, since all three try to show a
  // notice.
  EXPECT_EQ(missing, 3u);

  LocalCurrencyConsumer consumerWithoutManager(repository, {});
  consumerWithoutManager.Source(CurrencyType::Hint, 1.0f).Forget();
  EXPECT_EQ(Balance(CurrencyType::Hint), 3.0f);
}

TEST_F(CurrencyTest, RepositoryRefusesASecondCurrencyOfATypeAndReadsUnknownTypesAsNone) {
  EXPECT_FALSE(repository->AddCurrency(std::make_shared<Currency>("Gems", CurrencyType::Hint, 10.0f)));
  EXPECT_EQ(repository->GetCurrencyName(CurrencyType::Hint), "Hint");
  EXPECT_EQ(repository->CurrencyTypes(), (std::vector<CurrencyType>{CurrencyType::Coin, CurrencyType::Hint}));

  CurrencyRepository empty;
  EXPECT_FALSE(empty.HasCurrencyType(CurrencyType::Coin));
  EXPECT_EQ(empty.GetCurrency(CurrencyType::Coin), nullptr);
  EXPECT_EQ(empty.GetCurrencyName(CurrencyType::Coin), "");
  // Even a cost of 0 is not covered when the type is unknown, whereas a known currency with
  // balance 0 does cover it.
  EXPECT_FALSE(empty.HasEnough(CurrencyType::Coin, 0.0f));
  empty.AddAmount(CurrencyType::Coin, 1.0f, true);
  // The total runs from SetUp, so it takes in the refused AddCurrency as well as the calls on the
  // empty repository. Another call above that logs an error changes it.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 5u);
}

TEST_F(CurrencyTest, TrackedChangesLogAndBroadcastOnlyPositiveAmounts) {
  using Args = std::vector<std::string>;
  Args heard;
  // Builds one callback per event name. The name is kept as a pointer, which is fine for string
  // literals, and heard is captured by reference.
  auto listener = [&heard](const char* event) {
    return Kel::EventSystem::Callback<CurrencyType, float, std::string, std::string>(
        [&heard, event](CurrencyType type, float amount, std::string location, std::string productId) {
          // The amount is cut to a whole number, so 3.0 is written as "3" and a fraction would be
          // lost; the amounts below are whole for that reason.
          heard.push_back(std::string(event) + " " + std::to_string(static_cast<int>(type)) + " " +
                          std::to_string(static_cast<int>(amount)) + " " + location + " " + productId);
        });
  };
  Kel::EventSystem::Messenger::AddListener(Kel::EventSystem::EventKey::SourceCurrency, listener("src"));
  Kel::EventSystem::Messenger::AddListener(Kel::EventSystem::EventKey::SinkCurrency, listener("sink"));

  repository->AddAmount(CurrencyType::Hint, 0.0f, "home", "free");
  repository->SubstractAmount(CurrencyType::Hint, 0.0f, "home", "free");
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(LogCapture().Contains("Earn"));

  repository->AddAmount(CurrencyType::Hint, 3.0f, "win", "reward");
  repository->SubstractAmount(CurrencyType::Hint, 1.0f, "level", "hint");
  EXPECT_EQ(heard, (Args{"src 1 3 win reward", "sink 1 1 level hint"}));
  // The log text names the product before the location, the reverse of the argument order and of
  // the broadcast.
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Info, "Earn 3 Hint from reward at win"));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Info, "Use 1 Hint for hint at level"));
  EXPECT_EQ(Balance(CurrencyType::Hint), 2.0f);
}

}  // namespace
}  // namespace GamesTests
