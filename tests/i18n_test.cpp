// The game in the player's language: which language it picks, the words,
// numbers and plural forms of each, and every word inside its box on every
// screen in every language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "board/MapLoader.hpp"
#include "platform/Backend.hpp"
#include "platform/Prefs.hpp"
#include "platform/Text.hpp"
#include "platform/Translate.hpp"
#include "play/Touch.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

// Sets the locale variables for one case and puts them back after it.
class Locale {
 public:
  Locale(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    for (const auto& [name, value] : vars) ::setenv(name, value, 1);
  }
  ~Locale() {
    for (std::size_t i = 0; i < saved_.size(); ++i)
      if (saved_[i])
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kNames[i]);
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST(Language, TheDesktopPicksAsGettextDoes) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> env;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, "en"},  // a C locale ignores LANGUAGE
      {{{"LANG", "POSIX"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "ru"},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "xx:pt_BR:de"}}, "pt_BR"},  // the first shipped of the list
      {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},  // the language, when no region matches
      {{{"LANG", "nl_NL.UTF-8"}}, "en"},     // not shipped
      {{{"LANG", "ko_KR.EUC-KR"}}, "ko"},
  };
  for (const Case& c : cases) {
    Locale locale(c.env);
    EXPECT_EQ(gf::i18n::pick(gf::i18n::environmentWishes()), c.expected) << c.expected;
  }
}

TEST(Language, TheBrowsersListPicksTheFirstShippedLanguage) {
  struct Case {
    std::vector<std::string> languages;
    const char* expected;
  };
  const Case cases[] = {
      {{"pt-BR", "en"}, "pt_BR"}, {{"zh-Hans-CN"}, "zh_CN"}, {{"zh"}, "zh_CN"}, {{"en-US", "de"}, "en"},
      {{"nl", "fr-CA"}, "fr"},    {{"tr-TR"}, "tr"},         {{"id-ID"}, "id"}, {{}, "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(gf::i18n::pick(c.languages), c.expected) << c.expected;
}

TEST(Language, AChosenLanguageIsKeptUntilAutoForgetsIt) {
  MenuRig rig;  // a fresh preferences store
  EXPECT_EQ(gf::i18n::choose("de", {"ja"}), "de");
  EXPECT_EQ(gf::Prefs::getString(gf::i18n::kPrefKey), "de");
  EXPECT_EQ(gf::i18n::choose("", {"ja"}), "de") << "the player's choice outranks the system's";
  EXPECT_EQ(gf::i18n::choose("klingon", {"ja"}), "de") << "an unknown language is not taken";
  EXPECT_EQ(gf::i18n::choose("auto", {"ja"}), "ja");
  EXPECT_FALSE(gf::Prefs::hasKey(gf::i18n::kPrefKey));
  EXPECT_EQ(gf::i18n::choose("", {}), "en");
}

TEST(Language, WordsNumbersAndPluralsOfEachLanguage) {
  struct Case {
    const char* lang;
    const char* score;
    const char* grouped;  // 12340
    std::vector<std::pair<long long, const char*>> rewards;
  };
  const Case cases[] = {
      {"en", "SCORE", "12,340", {{1, "Reward: 1 coin"}, {2, "Reward: 2 coins"}, {0, "Reward: 0 coins"}}},
      {"de", "PUNKTE", "12.340", {{1, "Belohnung: 1 Münze"}, {2, "Belohnung: 2 Münzen"}}},
      {"fr",
       "SCORE",
       "12\u00a0340",
       {{0, "Récompense : 0 pièce"}, {1, "Récompense : 1 pièce"}, {2, "Récompense : 2 pièces"}}},
      {"pt_BR", "PONTOS", "12.340", {{0, "Prêmio: 0 moeda"}, {2, "Prêmio: 2 moedas"}}},
      {"ru",
       "ОЧКИ",
       "12\u00a0340",
       {{1, "Награда: 1 монета"},
        {3, "Награда: 3 монеты"},
        {5, "Награда: 5 монет"},
        {11, "Награда: 11 монет"},
        {21, "Награда: 21 монета"},
        {22, "Награда: 22 монеты"},
        {112, "Награда: 112 монет"},
        {1001, "Награда: 1\u00a0001 монета"}}},
      {"ja", "スコア", "12,340", {{1, "報酬：コイン1枚"}, {7, "報酬：コイン7枚"}}},
      {"id", "SKOR", "12.340", {{1, "Hadiah: 1 koin"}, {5, "Hadiah: 5 koin"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    ASSERT_TRUE(gf::i18n::setLanguage(c.lang));
    EXPECT_EQ(gf::tr("SCORE"), c.score);
    EXPECT_EQ(gf::i18n::groupDigits(12340), c.grouped);
    EXPECT_EQ(gf::i18n::groupDigits(999), "999");
    for (const auto& [n, text] : c.rewards)
      EXPECT_EQ(gf::trn("Reward: {n} coin", "Reward: {n} coins", n), text);
    // A text no catalogue holds stays as written.
    EXPECT_EQ(gf::tr("Gemfall"), "Gemfall");
  }
  EXPECT_FALSE(gf::i18n::setLanguage("xx"));
  EXPECT_EQ(gf::i18n::language(), "en");
  EXPECT_EQ(gf::tr("SCORE"), "SCORE");
}

// Every label with a box, as it was drawn in the last frame: its width inside
// the box (after shrinking to fit).
void expectEveryWordInItsBox(MenuRig& rig, const std::string& where) {
  int boxed = 0;
  for (gf::GameObject* o : rig.engine.objects()) {
    if (!o->activeInHierarchy()) continue;
    const auto* t = o->getComponent<gf::TextLabel>();
    if (!t || !t->visible || t->text.empty() || t->maxWidth <= 0 || t->drawnWidth <= 0) continue;
    ++boxed;
    EXPECT_LE(t->drawnWidth, t->maxWidth * 1.001f)
        << gf::i18n::language() << " " << where << ": \"" << t->text << "\" on " << o->name() << " under "
        << (o->parent() ? o->parent()->name() : "-") << " pokes out of its box";
  }
  EXPECT_GT(boxed, 0) << where << ": no word in a box was drawn";
}

// A word's width does not depend on where it is, so a few frames of each
// screen are enough; a panel that unfolds is drawn once it has some height.
class Layout : public ::testing::TestWithParam<std::string> {};

TEST_P(Layout, EveryWordFitsItsBoxOnEveryScreen) {
  const std::string lang = GetParam();
  auto backend = gf::makeHeadlessBackend({.draw = true, .scale = 1});
  MenuRig rig(1, backend.get());
  ASSERT_TRUE(gf::i18n::setLanguage(lang));
  rig.start("HomeScene");
  rig.step(3);
  expectEveryWordInItsBox(rig, "home");
  gf::ServiceUi::Panel ask;  // a panel with long stand-in texts
  ask.title = "Leave Gemfall?";
  ask.message = "Interstitial ad. A stand-in for the AdMob client: nothing is loaded from the network.";
  ask.buttons = {{"Back to the game", gf::ServiceUi::Style::Neutral, {}},
                 {"Visit advertiser", gf::ServiceUi::Style::Positive, {}}};
  gf::ServiceUi::open(ask);
  rig.step(2);
  expectEveryWordInItsBox(rig, "panel");
  gf::ServiceUi::closeAll();
  rig.start("WorldSelect");
  rig.step(3);
  expectEveryWordInItsBox(rig, "worlds");
  rig.start("MapSelect");
  rig.step(3);
  expectEveryWordInItsBox(rig, "level map");
  rig.playLevel(12);
  rig.seconds(0.5);
  expectEveryWordInItsBox(rig, "level banner");
  auto* touch = rig.component<Touch>();
  ASSERT_NE(touch, nullptr);
  rig.engine.instantiate(touch->nomove);
  rig.seconds(0.3);
  expectEveryWordInItsBox(rig, "no more moves");
  for (const char* screen : {"PauseUI", "WinUI", "LoseUI"}) {
    gf::GameObject* root = nullptr;
    for (gf::GameObject* o : rig.engine.objects())
      if (o->name() == screen && o->parent() == nullptr) root = o;
    ASSERT_NE(root, nullptr) << screen;
    root->setActive(true);
    rig.seconds(0.6);
    expectEveryWordInItsBox(rig, screen);
    root->setActive(false);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, Layout, ::testing::ValuesIn(gf::i18n::languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

namespace {

bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// A word longer than a panel's line is broken between two letters, never
// inside one (a Cyrillic letter is two bytes, a CJK one three), and a CJK
// sentence, which has no spaces, still comes in lines that fit.
TEST(Layout, APanelBreaksLongWordsBetweenLetters) {
  for (const char* message : {"Достопримечательностьдостопримечательность достопримечательность",
                              "広告が開くページの代わりです。ネットワークからは何も読み込んでいません。"}) {
    SCOPED_TRACE(message);
    auto backend = gf::makeHeadlessBackend({.draw = true, .scale = 1});
    MenuRig rig(1, backend.get());
    rig.start("HomeScene");
    rig.step(2);
    gf::ServiceUi::Panel p;
    p.title = "Advertisement";
    p.message = message;
    p.buttons = {{"Close", gf::ServiceUi::Style::Positive, {}}};
    gf::ServiceUi::open(p);
    rig.step(2);
    const gf::TextLabel* shown = nullptr;
    for (gf::GameObject* o : rig.engine.objects())
      if (o->name() == "Message" && o->activeInHierarchy()) shown = o->getComponent<gf::TextLabel>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(validUtf8(shown->text)) << shown->text;
    EXPECT_NE(shown->text.find('\n'), std::string::npos) << "the message is broken into lines";
    EXPECT_LE(shown->drawnWidth, shown->maxWidth * 1.001f) << shown->text;
  }
}

}  // namespace

namespace {

// The words written over a picture fade in and out with it ("No more moves").
TEST(Layout, WordsOnAPictureFadeWithIt) {
  MenuRig rig;
  rig.playLevel(12);
  rig.step(2);
  auto* touch = rig.component<Touch>();
  ASSERT_NE(touch, nullptr);
  gf::GameObject& notice = rig.engine.instantiate(touch->nomove);
  const auto* picture = notice.getComponent<gf::SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  ASSERT_GE(notice.childCount(), 2u);
  for (int frames : {3, 60, 70, 5}) {  // fading in, shown, fading out (at 2.2 s to 2.45 s)
    rig.step(frames);
    for (gf::GameObject* child : notice.children()) {
      const auto* words = child->getComponent<gf::TextLabel>();
      ASSERT_NE(words, nullptr);
      EXPECT_FLOAT_EQ(words->color.a, picture->color.a) << words->text << " after " << frames;
    }
  }
}

}  // namespace
