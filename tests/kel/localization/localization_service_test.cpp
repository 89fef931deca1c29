/*
 * Exercises text lookup, language fallback and listener notification of the localization service,
 * along with its null counterpart and the Localize shortcut. Lookups go from a language and an id
 * to a text, which is formatted if parameters are given, and problems come back as readable
 * placeholder texts. Listeners are told the language when they register and again at each switch,
 * and the tests change the listener list in the middle of a switch to pin down what happens then.
 * Exact texts and log counts are compared, so a change of wording breaks these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kel/localization/localize_extensions.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/kel/localization/localization_fixture.hpp"

namespace {

using namespace Kel::Localization;
using Engine::LogLevel;
using LocalizationTests::LocalizationTest;

// Start of the logged error; the tests append the language name or, for an unknown value, its
// number.
constexpr const char* kNoLanguage = "Localization sheet does not contain language ";

// Records every language it is told; an optional hook runs inside the call.
class Recorder : public ILocalizable {
 public:
  void OnLocalizing(SystemLanguage language) override {
    // The language is recorded before the hook runs, so the record is complete even if the hook
    // alters the listener list.
    told.push_back(language);
    if (hook) hook();
  }
  std::vector<SystemLanguage> told;
  std::function<void()> hook;
};

TEST_F(LocalizationTest, TextTable) {
  struct Case {
    SystemLanguage language;
    const char* id;
    const char* plain;
    const char* withParameter;  // the same id with the parameter 5
  };
  // An id without a row and a row without a text give different messages, and the parameter
  // overload words both differently again. The "coins" row comes from the second sheet, so one
  // lookup spans both sheets. Its doubled braces stay doubled in the plain text and collapse to
  // "{free}" only when the text is formatted.
  const Case cases[] = {
      {SystemLanguage::English, "play", "Play", "Play"},
      {SystemLanguage::French, "play", "Jouer", "Jouer"},
      {SystemLanguage::English, "level_n", "Level {0}", "Level 5"},
      {SystemLanguage::French, "level_n", "Niveau {0}", "Niveau 5"},
      {SystemLanguage::English, "coins", "{0} coins, {{free}}", "5 coins, {free}"},
      {SystemLanguage::French, "empty_fr", "Missing Text empty_fr French", "empty_fr Missing French"},
      {SystemLanguage::French, "nope", "Missing nope French", "Id Missing nope French"},
      {SystemLanguage::Korean, "play", "Missing Text play Korean", "play Missing Korean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Engine::SystemLanguageName(c.language)) + " " + c.id);
    service_->SetLanguage(c.language);
    EXPECT_EQ(service_->GetLocalizedString(c.id), c.plain);
    EXPECT_EQ(service_->GetLocalizedString(c.id, 5), c.withParameter);
  }
  // Missing texts show up in the returned string alone. Korean has no texts at all, yet it is a
  // supported language, so it logs nothing either.
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(LocalizationTest, UnsupportedLanguageFallsBackToEnglishAndLogsEveryLookup) {
  service_->SetLanguage(SystemLanguage::Hindi);
  EXPECT_EQ(service_->CurrentLanguage(), SystemLanguage::Hindi);
  EXPECT_EQ(service_->GetLocalizedString("play"), "Play");
  // Exactly one message after one lookup: the error comes from the lookup, not from setting the
  // language.
  EXPECT_EQ(LogCapture().Messages(LogLevel::Error), std::vector<std::string>{std::string(kNoLanguage) + "Hindi"});
  // The plain message for an unknown id names the requested language, Hindi, while the messages
  // for an empty text and for the parameter overload name English, where the search ended.
  EXPECT_EQ(service_->GetLocalizedString("nope"), "Missing nope Hindi");
  EXPECT_EQ(service_->GetLocalizedString("no_en"), "Missing Text no_en English");
  EXPECT_EQ(service_->GetLocalizedString("level_n", 5), "Level 5");
  EXPECT_EQ(service_->GetLocalizedString("nope", 5), "Id Missing nope English");
  EXPECT_EQ(service_->GetLocalizedString("no_en", 5), "no_en Missing English");
  // Six lookups have run since the language was set, and each logged its own error; repeats are
  // not merged.
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 6u);

  // A value outside the enumeration prints as its number.
  service_->SetLanguage(static_cast<SystemLanguage>(999));
  EXPECT_EQ(service_->GetLocalizedString("nope"), "Missing nope 999");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, std::string(kNoLanguage) + "999"));
}

TEST_F(LocalizationTest, EnglishFallbackWithoutAnEnglishTable) {
  // The empty last argument leaves no tables to search, not even the English one, so the text
  // reports the unsupported language instead.
  EXPECT_EQ(service_->GetLocalizedString("play", SystemLanguage::Hindi, {}), "Not Support Hindi");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, std::string(kNoLanguage) + "Hindi"));
}

TEST_F(LocalizationTest, BadPlaceholdersInDataAreLoggedAndShownUnformatted) {
  // The text asks for parameter 1, but a single argument fills only index 0, and the lone brace is
  // malformed as well. The raw text is returned and the failure is logged instead of thrown.
  EXPECT_EQ(service_->GetLocalizedString("bad", 1), "Broken {1} {");
  service_->SetLanguage(SystemLanguage::French);
  EXPECT_EQ(service_->GetLocalizedString("bad", "x", 2.5), "{0:");
  const auto errors = LogCapture().Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("the English text of 'bad' is not a valid format for 1 parameter(s)"), std::string::npos);
  // Without parameters the text is not a format at all.
  EXPECT_EQ(service_->GetLocalizedString("bad"), "{0:");
}

TEST_F(LocalizationTest, SupportsExactlyTheElevenLanguages) {
  const SystemLanguage supported[] = {SystemLanguage::English,    SystemLanguage::Vietnamese, SystemLanguage::French,
                                      SystemLanguage::Spanish,    SystemLanguage::German,     SystemLanguage::Japanese,
                                      SystemLanguage::Portuguese, SystemLanguage::Italian,    SystemLanguage::Dutch,
                                      SystemLanguage::Korean,     SystemLanguage::Russian};
  for (auto language : supported)
    EXPECT_TRUE(service_->SupportLanguage(language)) << Engine::SystemLanguageName(language);
  // Tries the values around and between the supported ones, including a negative one, so that a
  // language accepted by mistake is noticed.
  for (int value = -1; value <= 50; ++value) {
    bool listed = false;
    for (auto language : supported) listed = listed || static_cast<int>(language) == value;
    if (!listed) {
      EXPECT_FALSE(service_->SupportLanguage(static_cast<SystemLanguage>(value))) << value;
    }
  }
  // A supported language is kept as the starting language; Thai is not supported and gives way to
  // English.
  EXPECT_EQ(StartingLanguage(*service_, SystemLanguage::Japanese), SystemLanguage::Japanese);
  EXPECT_EQ(StartingLanguage(*service_, SystemLanguage::Thai), SystemLanguage::English);
  // Pins the numeric values, so that reordering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Hindi), 42);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
}

TEST_F(LocalizationTest, ListenersAreToldAtRegistrationAndOnEveryLanguageSet) {
  auto a = std::make_shared<Recorder>();
  auto b = std::make_shared<Recorder>();
  service_->Register(a);
  EXPECT_EQ(a->told, std::vector<SystemLanguage>{SystemLanguage::English});
  service_->Register(b);
  service_->Register(a);  // twice: told twice
  a->told.clear();
  b->told.clear();
  service_->SetLanguage(SystemLanguage::French);
  EXPECT_EQ(a->told, (std::vector<SystemLanguage>{SystemLanguage::French, SystemLanguage::French}));
  EXPECT_EQ(b->told, std::vector<SystemLanguage>{SystemLanguage::French});

  // Removes one of the two entries for a, so it is still told once per switch from here on.
  service_->Unregister(a.get());
  a->told.clear();
  service_->SetLanguage(SystemLanguage::French);  // the same language still notifies
  EXPECT_EQ(a->told, std::vector<SystemLanguage>{SystemLanguage::French});
  service_->ApplyCurrentLanguage();
  // One call came from setting French again and one from ApplyCurrentLanguage, which repeats the
  // notification without a switch.
  EXPECT_EQ(a->told.size(), 2u);
  EXPECT_EQ(service_->ListenerCount(), 2u);

  service_->Unregister(a.get());
  service_->Unregister(a.get());  // not there: nothing
  service_->ClearListeners();
  a->told.clear();
  b->told.clear();
  service_->SetLanguage(SystemLanguage::German);
  EXPECT_TRUE(a->told.empty());
  EXPECT_TRUE(b->told.empty());
}

TEST_F(LocalizationTest, ListenerChangesDuringALanguageSwitchCountFromTheNextSwitch) {
  auto late = std::make_shared<Recorder>();
  auto victim = std::make_shared<Recorder>();
  auto changer = std::make_shared<Recorder>();
  bool first = true;
  changer->hook = [&] {
    if (!first) return;
    first = false;
    service_->Unregister(changer.get());
    service_->Register(late);  // told at once by Register, not by this switch
    victim.reset();            // dies mid-switch: skipped, never touched
  };
  // Disarms the hook, because Register calls the listener at once and the changes are meant to
  // happen during the switch. It is armed again once both listeners are in the list.
  first = false;
  service_->Register(changer);
  service_->Register(victim);
  first = true;
  // Expiry shows that the service holds listeners weakly; an owning reference in its list would
  // keep the victim alive.
  std::weak_ptr<Recorder> victimWatch = victim;
  service_->SetLanguage(SystemLanguage::Italian);
  EXPECT_TRUE(victimWatch.expired());
  // A single entry proves both halves: Register already sees Italian as the current language, and
  // the running switch does not tell the newcomer a second time.
  EXPECT_EQ(late->told, std::vector<SystemLanguage>{SystemLanguage::Italian});
  EXPECT_EQ(service_->ListenerCount(), 1u);  // only `late`

  auto clearer = std::make_shared<Recorder>();
  clearer->hook = [&] { service_->ClearListeners(); };
  service_->Register(clearer);  // clears at once, inside Register
  service_->Register(clearer);
  // The clear inside the first Register has already dropped late, so the switch to Dutch must
  // leave its record empty.
  late->told.clear();
  service_->SetLanguage(SystemLanguage::Dutch);
  EXPECT_EQ(service_->ListenerCount(), 0u);
  EXPECT_TRUE(late->told.empty());
}

TEST_F(LocalizationTest, AListenerThatDiesWithoutUnregisteringIsDropped) {
  auto gone = std::make_shared<Recorder>();
  service_->Register(gone);
  // Ends the listener's life without a call to Unregister; the next switch must cope with the dead
  // entry and not count it.
  gone.reset();
  service_->SetLanguage(SystemLanguage::Spanish);
  EXPECT_EQ(service_->ListenerCount(), 0u);
}

TEST_F(LocalizationTest, RepeatedIdsKeepTheFirstTextAndSayWhy) {
  // The same id stands in both sheets, which feed one table per language. The sheet described
  // first, "UI", supplies the text that is kept.
  auto sheet = MakeSheet(R"({"UI": [{"Id": "a", "English": "first"}], "Shop": [{"Id": "a", "English": "second"}]})");
  LocalizationService service(sheet.get());
  EXPECT_EQ(service.GetLocalizedString("a"), "first");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "id 'a' is repeated in the English texts"));
}

TEST_F(LocalizationTest, AnUnreadSheetGivesMissingTextsNotACrash) {
  auto broken = MakeSheet("{not json");
  LocalizationService service(broken.get());
  EXPECT_EQ(service.GetLocalizedString("play"), "Missing play English");
  LocalizationService none(nullptr);
  // Language support does not depend on loaded data, so it holds even for a service without a
  // sheet.
  EXPECT_TRUE(none.SupportLanguage(SystemLanguage::Russian));
  EXPECT_EQ(none.GetLocalizedString("play", 1), "Id Missing play English");
}

TEST_F(LocalizationTest, RowsAndTheNullService) {
  auto row = sheet_->GetFromSheet<LocalizationData>("UI", "play");
  ASSERT_NE(row, nullptr);
  // The row has a French text too, but its string form stops after Vietnamese.
  EXPECT_EQ(row->ToString(), "Id: play, English: Play, Vietnamese: Choi");
  EXPECT_EQ(LocalizationData::LanguageNames(),
            (std::vector<std::string>{"English", "Vietnamese", "French", "Spanish", "German", "Japanese", "Portuguese",
                                      "Italian", "Dutch", "Korean", "Russian"}));

  // The null service ignores registration and language changes: it still reports English after
  // French was set, yet supports no language, English included. Its empty texts differ from the
  // "Missing" placeholders of the real service.
  NullLocalizationService null;
  auto listener = std::make_shared<Recorder>();
  null.Register(listener);
  null.SetLanguage(SystemLanguage::French);
  EXPECT_TRUE(listener->told.empty());
  EXPECT_EQ(null.CurrentLanguage(), SystemLanguage::English);
  EXPECT_FALSE(null.SupportLanguage(SystemLanguage::English));
  EXPECT_EQ(null.GetLocalizedString("play"), "");
  EXPECT_EQ(null.GetLocalizedString("play", 3), "");
}

TEST_F(LocalizationTest, LocalizeAsksTheRegisteredService) {
  // Has to run before the service is registered below, since it checks the empty text and the
  // error for the unregistered case.
  EXPECT_EQ(Localize("play"), "");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no localization service is registered for 'play'"));
  Kel::Services::ServiceLocator::Register<ILocalizationService>(service_);
  EXPECT_EQ(Localize("play"), "Play");
  EXPECT_EQ(Localize("level_n", 12), "Level 12");
}

}  // namespace
