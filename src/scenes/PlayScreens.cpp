// The win, lose and pause screens of the play scene: each a hidden group in
// front of the board and the interface, with a dimmer, a panel, its labels and
// its buttons. The in-play controllers show them.
#include "board/MapLoader.hpp"
#include "platform/Animation.hpp"
#include "platform/Translate.hpp"
#include "play/LoseUI.hpp"
#include "play/PauseUI.hpp"
#include "play/WinUI.hpp"
#include "progress/ButtonPress.hpp"
#include "progress/FocusRing.hpp"
#include "progress/SettingAnimation.hpp"
#include "scenes/MenuKit.hpp"
#include "scenes/PlaySceneParts.hpp"

namespace {
using namespace menukit;

// In front of the board (0 and up) and the interface (-3, its notice -4).
constexpr float kScreenZ = -6.0f;
// Hit area of a round button with its caption (120 x 150 px picture).
constexpr gf::Vec2 kButtonHit{1.1f, 1.4f};

gf::GameObject& screenRoot(const char* name) {
  gf::GameObject& root = node(name, nullptr, {0, 0, kScreenZ});
  gf::GameObject& dim = node("dim", &root, {0, 0, 0.5f}, 1.05f);
  auto& sr = backdrop(dim, "bg/world1");
  sr.color = {0.04f, 0.01f, 0.1f, 0.62f};
  return root;
}

std::vector<gf::SpriteRef> sprites(std::initializer_list<const char*> names) {
  std::vector<gf::SpriteRef> out;
  for (const char* n : names) out.push_back(gf::Sprites::get(n));
  return out;
}

gf::Ref<gf::TextLabel> number(gf::GameObject& panel, const char* name, float y) {
  gf::GameObject& o = node(name, &panel, {0, y, -0.1f});
  return &label(o, "0", 0.46f, kInk);
}

// A round button with its word under it, dark on the light panel.
gf::GameObject& roundButton(const char* name, gf::GameObject& parent, float x, const std::string& word,
                            float scale = 0.95f) {
  gf::GameObject& b = button(name, &parent, {x, 0, 0}, std::string("ui/btn_") + name, kButtonHit, scale);
  caption(b, word, {0, -0.56f, -0.01f}, 0.27f, 1.45f, kInk, {0, 0, 0, 0});
  return b;
}

// The ribbon's title and the captions over the number plates of a panel
// drawn `height` px tall (100 px a unit, the plates 340 px wide).
void panelWords(gf::GameObject& panel, float height, const std::string& title,
                std::initializer_list<std::pair<const char*, float>> plates) {
  caption(panel, title, {0, height / 200 - 0.53f, -0.1f}, 0.62f, 4.3f);
  for (const auto& [word, y] : plates)
    caption(panel, gf::tr(word), {0, y + 0.51f, -0.1f}, 0.33f, 3.4f, {0.42f, 0.24f, 0.79f, 1}, {0, 0, 0, 0});
}

gf::TemplateRef goldStarTemplate() {
  return gf::makeTemplate("goldStar", [](gf::GameObject& root) {
    sprite(root, "ui/star_gold", 2);
    root.addComponent<gf::Animator>().setController("gold_star_pop");
  });
}

// Keys and controllers on a result or pause screen: the buttons in `order`
// (the first takes the focus), pressed through the screen's own press rule.
template <class Screen>
void focusRing(gf::GameObject& root, Screen& screen, std::vector<gf::ObjRef> order) {
  auto& focus = root.addComponent<FocusRing>();
  focus.buttons = [order] { return FocusRing::usable(order); };
  focus.press = [s = gf::Ref<Screen>(&screen)](gf::GameObject& b) {
    if (Screen* sc = s.get()) ButtonPress::click(*sc, b.name());
  };
}

gf::GameObject& buildWin() {
  gf::GameObject& root = screenRoot("WinUI");
  gf::GameObject& panel = node("panel", &root, {0, 0.45f, 0});
  sprite(panel, "ui/panel_win");
  panelWords(
      panel, 780, gf::tr("LEVEL CLEAR"),
      {{gf::trLater("SCORE"), 0.75f}, {gf::trLater("BEST"), -0.55f}, {gf::trLater("TIME BONUS"), -1.85f}});
  panel.addComponent<SettingAnimation>();
  auto& win = root.addComponent<WinUI>();
  win.text = {number(panel, "score", 0.75f), number(panel, "best", -0.55f), number(panel, "bonus", -1.85f)};
  const gf::Vec3 slots[3] = {{-1.55f, 2.25f, -0.1f}, {0, 2.45f, -0.1f}, {1.55f, 2.25f, -0.1f}};
  for (int i = 0; i < 3; ++i) {
    gf::GameObject& slot = node("starslot" + std::to_string(i), &panel, slots[i]);
    sprite(slot, "ui/star_slot", 1);
    win.star.push_back(&slot);
  }
  win.StarParent = &node("stars", &panel, {0, 0, -0.05f});
  win.goldStar = goldStarTemplate();
  win.StarSprite = sprites({"ui/star_slot", "ui/star_gold"});
  // The buttons sit inside the panel, under the time bonus.
  gf::GameObject& row = node("buttons", &panel, {0, -2.92f, -0.3f});
  win.Button = {&roundButton("menu", row, -1.6f, gf::tr("MENU"), 0.85f),
                &roundButton("restart", row, 0, gf::tr("RESTART"), 0.85f),
                &roundButton("next", row, 1.6f, gf::tr("NEXT"), 0.85f)};
  win.ButtonSprite = sprites({"ui/btn_menu", "ui/btn_menu_pressed", "ui/btn_restart",
                              "ui/btn_restart_pressed", "ui/btn_next", "ui/btn_next_pressed"});
  focusRing(root, win, {win.Button[2], win.Button[0], win.Button[1]});
  root.setActive(false);
  return root;
}

gf::GameObject& buildLose() {
  gf::GameObject& root = screenRoot("LoseUI");
  gf::GameObject& panel = node("panel", &root, {0, 0.4f, 0});
  sprite(panel, "ui/panel_lose");
  panelWords(panel, 640, gf::tr("GAME OVER"), {{gf::trLater("SCORE"), 1.15f}, {gf::trLater("BEST"), -0.3f}});
  panel.addComponent<SettingAnimation>();
  auto& lose = root.addComponent<LoseUI>();
  lose.text = {number(panel, "score", 1.15f), number(panel, "best", -0.3f)};
  gf::GameObject& row = node("buttons", &panel, {0, -1.85f, -0.3f});
  lose.Button = {&roundButton("menu", row, -1.0f, gf::tr("MENU")),
                 &roundButton("restart", row, 1.0f, gf::tr("RESTART"))};
  lose.ButtonSprite =
      sprites({"ui/btn_menu", "ui/btn_menu_pressed", "ui/btn_restart", "ui/btn_restart_pressed"});
  // The lose screen acts on the press itself, as its taps do.
  auto& focus = root.addComponent<FocusRing>();
  focus.buttons = [order = std::vector<gf::ObjRef>{lose.Button[1], lose.Button[0]}] {
    return FocusRing::usable(order);
  };
  focus.press = [l = gf::Ref<LoseUI>(&lose)](gf::GameObject& b) {
    if (LoseUI* lu = l.get()) lu->ButtonAction(b.name());
  };
  root.setActive(false);
  return root;
}

gf::GameObject& buildPause() {
  gf::GameObject& root = screenRoot("PauseUI");
  // No unfolding here: the game time stands still while this screen is up.
  gf::GameObject& panel = node("panel", &root, {0, 0.3f, 0});
  sprite(panel, "ui/panel_pause");
  panelWords(panel, 460, gf::tr("PAUSED"), {});
  auto& pause = root.addComponent<PauseUI>();
  pause.pauseUI = &root;
  pause.br = &node("br", &root, {0, 0, 0});
  // The row's scale turns the classic-mode places (+-0.6) into a comfortable gap.
  gf::GameObject& row = node("buttons", &panel, {0, -0.35f, -0.3f}, 1.35f);
  pause.Button = {&roundButton("menu", row, -1.2f, gf::tr("MENU"), 0.8f),
                  &roundButton("resume", row, 0, gf::tr("RESUME"), 0.8f),
                  &roundButton("restart", row, 1.2f, gf::tr("RESTART"), 0.8f)};
  pause.ButtonSprite = sprites({"ui/btn_menu", "ui/btn_menu_pressed", "ui/btn_resume",
                                "ui/btn_resume_pressed", "ui/btn_restart", "ui/btn_restart_pressed"});
  focusRing(root, pause, {pause.Button[1], pause.Button[0], pause.Button[2]});
  if (MapLoader::Mode == 0) {
    // Laid out for classic mode from the start (the screen's opening does the
    // same), so its first frame already shows two buttons.
    pause.Button[2]->setActive(false);
    pause.Button[0]->transform.localPosition = {0.6f, 0, 0};
    pause.Button[1]->transform.localPosition = {-0.6f, 0, 0};
  }
  root.setActive(false);
  return root;
}

}  // namespace

void buildPlayScreens(PlaySceneParts& parts) {
  parts.winUI = &buildWin();
  parts.loseUI = &buildLose();
  parts.pauseUI = &buildPause();
}
