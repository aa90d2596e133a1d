// The in-play interface: "top" with the time bar (the classic progress bar in
// classic mode), the pause button, the input controller wired to the result
// and pause screens, the combo ticker, and the templates of the no-move notice
// and the selection highlight.
#include "board/MapLoader.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/ScreenAnchor.hpp"
#include "platform/Sprite.hpp"
#include "platform/Translate.hpp"
#include "play/EffectTimer.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "scenes/MenuKit.hpp"
#include "scenes/PlaySceneParts.hpp"

namespace {
// Depth of the interface: in front of the board, behind the result screens.
constexpr float kHudZ = -3.0f;
constexpr gf::Vec3 kBarPos{0, 4.55f, 0};
// The fill's picture starts at its pivot; this is the left end of the frame's slot.
constexpr float kFillLeft = -2.52f;
constexpr gf::Vec3 kPausePos{2.78f, 5.45f, 0};
constexpr float kPauseHitRadius = 0.42f;
constexpr gf::Vec3 kNoticePos{0, 0.4f, -4.0f};

gf::SpriteRenderer& addSprite(gf::GameObject& o, const char* name, int sortOrder = 0) {
  auto& sr = o.addComponent<gf::SpriteRenderer>();
  sr.sprite = gf::Sprites::get(name);
  sr.sortOrder = sortOrder;
  return sr;
}

gf::GameObject& child(gf::GameObject& parent, const char* name, gf::Vec3 pos) {
  gf::GameObject& o = gf::Engine::current().createObject(name, &parent);
  o.transform.localPosition = pos;
  return o;
}

// "top": the bar frame and its fill, driven by Menu.
gf::GameObject& buildTop(gf::GameObject& playingUI, const PlaySceneParts& parts) {
  const bool classic = MapLoader::Mode == 0;
  gf::GameObject& top = child(playingUI, "top", {0, 0, 0});
  top.addComponent<gf::ScreenAnchor>().edge = {0, 1};
  gf::GameObject& frame = child(top, "TimeBarFrame", kBarPos);
  addSprite(frame, classic ? "bar/classic_frame" : "bar/time_frame");
  gf::GameObject& fill = child(frame, "TimeBarFill", {kFillLeft, 0, -0.05f});
  fill.transform.localScale = {Menu::kBarFull, 1, 0.2f};
  addSprite(fill, classic ? "bar/classic_fill" : "bar/time_fill", 1);

  auto& menu = top.addComponent<Menu>();
  menu.TimeBar = {frame.ref(), fill.ref()};
  menu.WinUI = parts.winUI;
  menu.LoseUI = parts.loseUI;
  menu.PlayingUI = &playingUI;
  return top;
}

gf::GameObject& buildPauseButton(gf::GameObject& playingUI) {
  gf::GameObject& pause = child(playingUI, "pause", kPausePos);
  pause.addComponent<gf::ScreenAnchor>().edge = {1, 1};
  addSprite(pause, "ui/pause");
  pause.addComponent<gf::CircleCollider2D>().radius = kPauseHitRadius;
  return pause;
}

gf::TemplateRef noMoveTemplate() {
  return gf::makeTemplate("nomove", [](gf::GameObject& root) {
    root.transform.localPosition = kNoticePos;
    addSprite(root, "ui/no_moves");
    menukit::caption(root, gf::tr("NO MORE MOVES"), {0, 0.25f, -0.01f}, 0.8f, 5.6f, {1, 0.82f, 0.25f, 1});
    menukit::caption(root, gf::tr("SHUFFLING"), {0, -0.45f, -0.01f}, 0.44f, 5.6f, {0.6f, 0.85f, 1, 1});
    root.addComponent<gf::Animator>().setController("no_moves");
  });
}

// The highlight hangs under the cell (same scale), in front of the jewel.
gf::TemplateRef highlightTemplate() {
  return gf::makeTemplate("vienxanh", [](gf::GameObject& root) {
    addSprite(root, "fx/select");
    root.addComponent<gf::Animator>().setController("select_pulse");
  });
}
}  // namespace

void buildPlayHud(PlaySceneParts& parts) {
  gf::Engine& engine = gf::Engine::current();
  gf::GameObject& playingUI = engine.createObject("PlayingUI");
  playingUI.transform.localPosition = {0, 0, kHudZ};
  parts.playingUI = &playingUI;
  parts.top = &buildTop(playingUI, parts);
  gf::GameObject& pause = buildPauseButton(playingUI);

  gf::GameObject& touchObj = engine.createObject("Touch");
  auto& touch = touchObj.addComponent<Touch>();
  touch.pausebutton = &pause;
  touch.pausesprite = {gf::Sprites::get("ui/pause"), gf::Sprites::get("ui/pause_pressed")};
  touch.PlayingUI = &playingUI;
  touch.PauseUI = parts.pauseUI;
  touch.LoseUI = parts.loseUI;
  touch.nomove = noMoveTemplate();
  touch.vienxanh = highlightTemplate();
  parts.touch = &touchObj;

  engine.createObject("EffectTimer").addComponent<EffectTimer>();
}
