// Playing without a mouse: the board's key cursor and its swaps through the
// same input controller as taps, a whole level won with keys alone (and with a
// controller's buttons), and the cursor's showing and hiding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/MapLoader.hpp"
#include "platform/Backend.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Script.hpp"
#include "play/BoardCursor.hpp"
#include "progress/DataLoader.hpp"
#include "progress/FocusRing.hpp"
#include "standins/GameServicesClient.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using Json = gf::script::Json;

std::vector<Json> runScript(const Json& script, const std::string& name) {
  // The process id keeps runs of the suite side by side apart.
  const std::string path =
      testing::TempDir() + "gemfall_keys_" + std::to_string(::getpid()) + "_" + name + ".json";
  std::ofstream(path) << script.dump();
  std::string out;
  FILE* p = popen((std::string(GEMFALL_BIN) + " script " + path + " 2>&1").c_str(), "r");
  std::array<char, 1 << 16> buf;
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  std::vector<Json> dumps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
  std::filesystem::remove(path);
  return dumps;
}

// Three cells in a row: a colour bomb beside two red jewels. One swap clears
// every cell; the star piece lands at once on its one-cell column.
Json smallBoard() {
  Json map = Json::array(), jewels = Json::array();
  for (int k = 0; k < 9; ++k) {
    map.push_back(Json::array({0, 0, 0, 0, 0, 0, 0}));
    jewels.push_back(Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  }
  // Row y = 4 is the fifth from the top.
  map[4] = {0, 0, 1, 1, 1, 0, 0};
  jewels[4] = {nullptr, nullptr, 9, 0, 0, nullptr, nullptr};
  return {{"board", {{"mode", 1}, {"level", 1}, {"map", map}, {"jewels", jewels}}}};
}

}  // namespace

TEST(Keys, AWholeLevelWonWithKeysAloneOrAController) {
  struct Case {
    const char* rule;
    Json moves;
  };
  const Case cases[] = {
      // The first key only shows the cursor (on the middle cell); left to
      // the bomb, pick it, and right swaps it with its neighbour.
      {"arrows and Enter",
       Json::array({{{"key", "Right"}}, {{"key", "Left"}}, {{"key", "Return"}}, {{"key", "Right"}}})},
      {"WASD and Space", Json::array({{{"key", "D"}}, {{"key", "A"}}, {{"key", "Space"}}, {{"key", "D"}}})},
      {"a controller's d-pad and A",
       Json::array(
           {{{"button", "dpright"}}, {{"button", "dpleft"}}, {{"button", "a"}}, {{"button", "dpright"}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Json steps = Json::array({{{"frames", 2}}, {{"dump", "board"}}});
    for (const Json& m : c.moves) {
      steps.push_back(m);
      steps.push_back({{"frames", 2}});
    }
    steps.push_back({{"wait", 8}});
    steps.push_back({{"dump", "board"}});
    // The win screen's ring starts on "next".
    steps.push_back({{"key", "confirm"}});
    steps.push_back({{"wait", 1}});
    steps.push_back({{"dump", "board"}});
    const auto d = runScript({{"start", smallBoard()}, {"steps", steps}}, "win");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0]["types"][4][2], 9);
    EXPECT_TRUE(d[1]["flags"]["IsWin"].get<bool>());
    EXPECT_EQ(d[1]["cells_left"], 0);
    EXPECT_EQ(d[2]["level"], 2);
  }
}

// Every screen with keys alone: the focus ring walks the buttons in their
// natural places and confirm presses the focused one as a tap does.
TEST(Keys, EveryScreenIsPlayedWithKeys) {
  struct Case {
    const char* rule;
    Json start;
    Json keys;          // after the screen has settled
    const char* scene;  // where they lead
    double timeScale;
  };
  const Case cases[] = {
      {"home: down to classic, confirm starts a classic game",
       {{"scene", "HomeScene"}},
       Json::array({"down", "down", "confirm"}),
       "PlayScene",
       1.0},
      {"home: confirm on Arcade opens the worlds",
       {{"scene", "HomeScene"}},
       Json::array({"down", "confirm"}),
       "WorldSelect",
       1.0},
      {"worlds: the first world's map",
       {{"scene", "WorldSelect"}},
       Json::array({"right", "confirm"}),
       "MapSelect",
       1.0},
      {"worlds: up to the back button",
       {{"scene", "WorldSelect"}},
       Json::array({"up", "up", "confirm"}),
       "HomeScene",
       1.0},
      {"level map: the first level",
       {{"scene", "MapSelect"}},
       Json::array({"down", "confirm"}),
       "PlayScene",
       1.0},
      {"pause: Escape, then left to menu",
       {{"play", {{"mode", 1}, {"level", 1}}}},
       Json::array({"back", "left", "confirm"}),
       "MapSelect",
       1.0},
      {"pause: Escape, then confirm resumes",
       {{"play", {{"mode", 1}, {"level", 1}}}},
       Json::array({"back", "confirm"}),
       "PlayScene",
       1.0},
      {"pause by the keyboard's names: Escape, then Return resumes",
       {{"play", {{"mode", 1}, {"level", 1}}}},
       Json::array({"Escape", "Return"}),
       "PlayScene",
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Json steps = Json::array({{{"wait", 7}}});
    for (const Json& k : c.keys) {
      steps.push_back({{"key", k}});
      steps.push_back({{"wait", 0.3}});
    }
    steps.push_back({{"wait", 1}});
    steps.push_back({{"dump", "scene"}});
    const auto d = runScript({{"start", c.start}, {"steps", steps}}, "screens");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["scene"], c.scene);
    EXPECT_EQ(d[0]["time_scale"], c.timeScale);
  }
}

TEST(Keys, AControllerPausesAndResumesTheGame) {
  const auto d = runScript({{"start", {{"play", {{"mode", 1}, {"level", 1}}}}},
                            {"steps", Json::array({{{"wait", 7}},
                                                   {{"button", "back"}},
                                                   {{"wait", 0.3}},
                                                   {{"dump", "scene"}},
                                                   {{"button", "a"}},
                                                   {{"wait", 0.5}},
                                                   {{"dump", "scene"}}})}},
                           "pad");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["time_scale"], 0.0);
  EXPECT_EQ(d[1]["time_scale"], 1.0);
}

TEST(Keys, TheLevelMapTurnsItsPageWithKeys) {
  const auto d = runScript({{"start", {{"scene", "MapSelect"}}},
                            {"steps", Json::array({{{"wait", 2}},
                                                   {{"key", "down"}},
                                                   {{"key", "right"}},
                                                   {{"wait", 1}},
                                                   {{"dump", "prefs"}},
                                                   {{"key", "left"}},
                                                   {{"wait", 1}},
                                                   {{"dump", "prefs"}}})}},
                           "pages");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["values"]["WORLD1GROUPMAP"], 1);
  EXPECT_EQ(d[1]["values"]["WORLD1GROUPMAP"], 0);
}

TEST(Keys, TheCursorShowsAtTheFirstKeyAndHidesAtThePointer) {
  menutest::MenuRig rig;
  rig.playLevel(1);
  rig.seconds(6);
  BoardCursor* cursor = rig.component<BoardCursor>();
  ASSERT_NE(cursor, nullptr);
  EXPECT_FALSE(cursor->shown());
  const int x = cursor->x;
  auto key = [&](gf::Key k) {
    rig.engine.input().keyDown(k);
    rig.step();
    rig.engine.input().keyUp(k);
  };
  key(gf::Key::Right);  // shows it, does not move it
  EXPECT_TRUE(cursor->shown());
  EXPECT_TRUE(cursor->frame->activeSelf());
  EXPECT_EQ(cursor->x, x);
  key(gf::Key::Right);
  EXPECT_EQ(cursor->x, x + 1);
  rig.engine.input().pointerMove({10, 10});  // the mouse is used again
  rig.step();
  EXPECT_FALSE(cursor->shown());
  EXPECT_FALSE(cursor->frame->activeSelf());
}

TEST(Keys, APanelTakesTheKeysUntilItCloses) {
  menutest::MenuRig rig;
  rig.start("HomeScene");
  rig.seconds(4);
  bool kept = false, dropped = false;
  gf::ServiceUi::Panel ask;
  ask.title = "Keep?";
  ask.buttons.push_back({"Keep", gf::ServiceUi::Style::Positive, [&] { kept = true; }, false});
  ask.buttons.push_back({"Drop", gf::ServiceUi::Style::Negative, [&] { dropped = true; }, false});
  gf::ServiceUi::open(ask);
  rig.step(2);
  auto key = [&](gf::Key k) {
    rig.engine.input().keyDown(k);
    rig.step();
    rig.engine.input().keyUp(k);
    rig.step();
  };
  key(gf::Key::Down);  // shows the panel's ring; the home screen behind takes nothing
  key(gf::Key::Right);
  key(gf::Key::Confirm);
  EXPECT_EQ(rig.scene(), "HomeScene");
  EXPECT_TRUE(kept || dropped);
  EXPECT_FALSE(kept && dropped);
  EXPECT_EQ(gf::ServiceUi::topModal(), 0);
}

namespace {

// One quick press of a key: down for a frame, up before the next.
void key(menutest::MenuRig& rig, gf::Key k) {
  rig.engine.input().keyDown(k);
  rig.step();
  rig.engine.input().keyUp(k);
  rig.step();
}

FocusRing* ringOf(menutest::MenuRig& rig, const char* object) {
  gf::GameObject* o = rig.find(object);
  return o ? o->getComponent<FocusRing>() : nullptr;
}

// Walks the ring with `k` until it stands on `name` (at most eight presses).
bool walkTo(menutest::MenuRig& rig, FocusRing& ring, gf::Key k, const std::string& name) {
  for (int i = 0; i < 8 && !(ring.focused() && ring.focused()->name() == name); ++i) key(rig, k);
  return ring.focused() && ring.focused()->name() == name;
}

}  // namespace

// Enter on a panel's button closes the panel and does nothing else: not on
// the screen the panel uncovers, not on the button that opened it.
TEST(KeysOnPanels, APressIsUsedUpByThePanelItCloses) {
  {
    SCOPED_TRACE("the interstitial over the worlds: Close");
    menutest::MenuRig rig;
    rig.start("HomeScene");
    rig.seconds(7);  // the interstitial has loaded, the buttons have swung in
    key(rig, gf::Key::Down);
    key(rig, gf::Key::Confirm);  // Arcade
    rig.step(2);
    ASSERT_EQ(rig.scene(), "WorldSelect");
    ASSERT_NE(gf::ServiceUi::topModal(), 0);
    FocusRing* panelRing = ringOf(rig, "Services");
    ASSERT_NE(panelRing, nullptr);
    ASSERT_TRUE(walkTo(rig, *panelRing, gf::Key::Right, "Close") ||
                walkTo(rig, *panelRing, gf::Key::Down, "Close"));
    key(rig, gf::Key::Confirm);
    rig.seconds(1);
    EXPECT_EQ(gf::ServiceUi::topModal(), 0);
    EXPECT_EQ(rig.scene(), "WorldSelect");
  }
  {
    SCOPED_TRACE("the notice of the rate button: Okay");
    menutest::MenuRig rig;
    rig.start("HomeScene");
    rig.seconds(7);
    FocusRing* ring = ringOf(rig, "Menu");
    ASSERT_NE(ring, nullptr);
    key(rig, gf::Key::Down);
    ASSERT_TRUE(walkTo(rig, *ring, gf::Key::Down, "music") || walkTo(rig, *ring, gf::Key::Down, "sound"));
    ASSERT_TRUE(walkTo(rig, *ring, gf::Key::Right, "rate"));
    key(rig, gf::Key::Confirm);
    rig.step(2);
    ASSERT_NE(gf::ServiceUi::findByTitle(gf::ServiceUi::kNoStorePage), 0);
    key(rig, gf::Key::Confirm);
    rig.seconds(1);
    EXPECT_EQ(gf::ServiceUi::topModal(), 0);
    EXPECT_EQ(ring->focused()->name(), "rate");
  }
  gf::ServiceUi::closeAll();
}

// The ring is where the player left it after a window switch, and shows at
// once on a panel that comes up while the player is on the keys.
TEST(KeysOnPanels, TheRingStaysShownThroughFocusChangesAndPanels) {
  menutest::MenuRig rig;
  rig.start("HomeScene");
  rig.seconds(7);  // the big buttons have swung in
  FocusRing* ring = ringOf(rig, "Menu");
  ASSERT_NE(ring, nullptr);
  key(rig, gf::Key::Down);  // the first key shows the ring
  key(rig, gf::Key::Down);
  ASSERT_TRUE(ring->shown());
  ASSERT_EQ(ring->focused()->name(), "classic");

  // The window goes away and comes back, as every backend feeds it.
  rig.engine.input().pointerCancel();
  rig.engine.input().setAppActive(false);
  rig.step();
  rig.engine.input().setAppActive(true);
  rig.step();
  EXPECT_TRUE(ring->shown());
  key(rig, gf::Key::Up);  // the first key after it moves the ring
  EXPECT_EQ(ring->focused()->name(), "Arcade");

  gf::ServiceUi::notice("Hello", "A panel over the home screen.");
  rig.step(2);
  FocusRing* panelRing = ringOf(rig, "Services");
  ASSERT_NE(panelRing, nullptr);
  EXPECT_TRUE(panelRing->shown());
  key(rig, gf::Key::Confirm);  // Okay, at once
  EXPECT_EQ(gf::ServiceUi::topModal(), 0);
  rig.step();
  EXPECT_TRUE(ring->shown());
  EXPECT_EQ(rig.scene(), "HomeScene");
}

// Every button of the home screen can be reached with keys, the sign-in
// button on its strip too.
TEST(KeysOnPanels, SignInIsReachedWithKeys) {
  menutest::MenuRig rig;
  rig.start("HomeScene");
  rig.seconds(7);  // the big buttons have swung in
  FocusRing* ring = ringOf(rig, "Menu");
  ASSERT_NE(ring, nullptr);
  key(rig, gf::Key::Down);
  ASSERT_TRUE(walkTo(rig, *ring, gf::Key::Up, "Connect") || walkTo(rig, *ring, gf::Key::Left, "Connect"));
  key(rig, gf::Key::Confirm);
  rig.seconds(3);
  EXPECT_EQ(rig.scene(), "HomeScene");
  EXPECT_TRUE(gf::games::signedIn());
}

namespace {

double luminance(gf::Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(gf::Color a, gf::Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

gf::Image shot(gf::Backend& backend, const std::string& name) {
  const std::string path = testing::TempDir() + "gemfall_ring_" + name + std::to_string(::getpid()) + ".png";
  EXPECT_TRUE(backend.screenshot(path));
  gf::Image img;
  EXPECT_TRUE(gf::Image::load(path, img));
  std::filesystem::remove(path);
  return img;
}

}  // namespace

// The focus ring stands out on the light sky of the level map: enough of its
// pixels differ from the picture without it by a contrast of 3:1 or more.
TEST(Keys, TheRingStandsOutOnTheLevelMapsSky) {
  {
    const char* scene = "MapSelect";
    auto backend = gf::makeHeadlessBackend({.draw = true, .scale = 1});
    menutest::MenuRig rig(1, backend.get());
    rig.start(scene);
    rig.seconds(1);
    const gf::Image plain = shot(*backend, "plain");
    key(rig, gf::Key::Down);
    const gf::Image ringed = shot(*backend, "ringed");
    ASSERT_EQ(plain.width, ringed.width);
    int changed = 0, clear = 0;
    for (int y = 0; y < plain.height; ++y) {
      for (int x = 0; x < plain.width; ++x) {
        const gf::Color a = plain.at(x, y), b = ringed.at(x, y);
        if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.02f) continue;
        ++changed;
        if (contrast(a, b) >= 3.0) ++clear;
      }
    }
    EXPECT_GT(changed, 100) << scene;
    EXPECT_GE(clear, changed / 3) << clear << " of " << changed << " ring pixels stand out";
  }
}
