// The board part of the play scene: "Screen" (game state, spawner, settle
// loop), the background, the board object that slides in and carries the
// cells and jewels, the score and level labels, and every template the board
// classes are wired with (cell, obstacles, jewel, effect slots, score popup,
// clock and star looks, flying star, level intro).
#include <string>
#include <vector>

#include "board/BoardOverride.hpp"
#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Process.hpp"
#include "board/StarMove.hpp"
#include "platform/Animation.hpp"
#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/ScreenAnchor.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "platform/Translate.hpp"
#include "scenes/MenuKit.hpp"
#include "scenes/PlaySceneParts.hpp"

namespace {

// Layout (world units; the camera shows 6.74 x 12 around the origin, lower z nearer).
constexpr float kBoardScale = 0.9567f;                      // 7 columns centred across the screen
constexpr float kBoardY = -4.7f;                            // row 0; the top row ends below the time bar
constexpr float kBoardStartX = CellScript::kBoardX + 8.0f;  // off screen to the right
constexpr float kBackgroundZ = 10.0f;
constexpr float kIntroZ = -3.5f;  // in front of the board and the interface
constexpr float kFlyingStarZ = -2.5f;
constexpr gf::Vec3 kFlyingStartPos{0, 4.6f, kFlyingStarZ};
constexpr float kLabelY = 5.28f, kCaptionY = 5.68f, kLabelZ = -3.0f;
constexpr float kJewelScale = 1.5f;              // a 60 px jewel fills 0.9 of its cell
constexpr float kJewelHit = 1.0f / kJewelScale;  // the whole cell is the jewel's hit area

gf::GameObject& make(const char* name, gf::GameObject* parent = nullptr, gf::Vec3 pos = {}) {
  gf::GameObject& o = gf::Engine::current().createObject(name, parent);
  o.transform.localPosition = pos;
  return o;
}

gf::SpriteRenderer& addSprite(gf::GameObject& o, const std::string& sprite) {
  auto& sr = o.addComponent<gf::SpriteRenderer>();
  if (!sprite.empty()) sr.sprite = gf::Sprites::get(sprite);
  return sr;
}

void addAnimator(gf::GameObject& o, const char* controller, bool enabled = true) {
  auto& a = o.addComponent<gf::Animator>();
  a.setController(controller);
  a.enabled = enabled;
}

std::vector<gf::SpriteRef> sprites(const std::string& prefix, int from, int to, int step = 1) {
  std::vector<gf::SpriteRef> out;
  for (int i = from; i <= to; i += step) out.push_back(gf::Sprites::get(prefix + std::to_string(i)));
  return out;
}

// A one-picture effect with its animation.
gf::TemplateRef effectTemplate(const char* name, const char* sprite, const char* controller) {
  return gf::makeTemplate(name, [sprite, controller](gf::GameObject& root) {
    addSprite(root, sprite);
    addAnimator(root, controller);
  });
}

// Obstacle looks by units digit - 4: lock, ice (drawn at a reduced scale), second ice.
// Each holds its break animation still until the cell enables it.
std::vector<gf::TemplateRef> obstacleTemplates() {
  return {
      gf::makeTemplate("Lock",
                       [](gf::GameObject& root) {
                         addSprite(root, "obstacle/lock");
                         addAnimator(root, "lock_break", false);
                       }),
      gf::makeTemplate("Ice",
                       [](gf::GameObject& root) {
                         addSprite(root, "obstacle/ice");
                         addAnimator(root, "ice_break", false);
                       }),
      // The second ice look breaks on one hit like the first: frost, not a thicker ice.
      gf::makeTemplate("Frost",
                       [](gf::GameObject& root) {
                         addSprite(root, "obstacle/frost");
                         addAnimator(root, "frost_break", false);
                       }),
  };
}

gf::TemplateRef cellTemplate(const std::vector<gf::TemplateRef>& obstacles) {
  auto looks = std::vector<gf::SpriteRef>{gf::Sprites::get("cell/classic"), gf::Sprites::get("cell/gray"),
                                          gf::Sprites::get("cell/blue"), gf::Sprites::get("cell/red")};
  return gf::makeTemplate("Cell", [obstacles, looks](gf::GameObject& root) {
    addSprite(root, "");
    auto& cell = root.addComponent<Cell>();
    cell.cellsprite = looks;
    cell.CellEffect = obstacles;
    auto& player = root.addComponent<gf::AnimationPlayer>();
    player.clips = {"redtoblue", "bluetogray", "graytotranf"};
  });
}

// Effect slots of every jewel: 0 bomb look, 1 colour-bomb look, 2 bomb blast,
// 3 row bolt, 4 column bolt, 5 lightning strike, 6 row/column lightning look.
std::vector<gf::TemplateRef> effectSlots() {
  return {
      effectTemplate("BombLook", "look/bomb", "bomb_pulse"),
      effectTemplate("ColourBombLook", "look/colour_bomb", "colour_bomb_spin"),
      effectTemplate("Blast", "fx/blast_1", "blast"),
      effectTemplate("RowBolt", "fx/row_bolt_1", "row_bolt"),
      effectTemplate("ColumnBolt", "fx/column_bolt_1", "column_bolt"),
      effectTemplate("Strike", "fx/strike_1", "strike"),
      effectTemplate("LightningLook", "look/lightning", "lightning_pulse"),
  };
}

// The score popup: its value picture on the child "Render", rising and fading.
gf::TemplateRef popupTemplate() {
  return gf::makeTemplate("Number", [](gf::GameObject& root) {
    gf::GameObject& render = make("Render", &root);
    addSprite(render, "popup/10");
    addAnimator(root, "popup_rise");
  });
}

// The star look: its first child turns once the flying star has arrived.
gf::TemplateRef starLookTemplate() {
  return gf::makeTemplate("StarWin", [](gf::GameObject& root) {
    gf::GameObject& star = make("Star", &root);
    addSprite(star, "look/star_piece");
    addAnimator(star, "star_spin");
    gf::GameObject& glow = make("Glow", &star, {0, 0, 0.05f});
    addSprite(glow, "look/star_glow");
  });
}

gf::TemplateRef flyingStarTemplate() {
  return gf::makeTemplate("StarEffect", [](gf::GameObject& root) {
    root.transform.localPosition = kFlyingStartPos;
    addSprite(root, "fx/flying_star");
    addAnimator(root, "flying_star");
    root.addComponent<StarMove>();
  });
}

gf::TemplateRef jewelTemplate(const std::vector<gf::TemplateRef>& effects, const gf::TemplateRef& popup,
                              gf::ObjRef board) {
  const auto popupLooks = sprites("popup/", 10, 130, 10);
  return gf::makeTemplate("Jewel", [effects, popup, popupLooks, board](gf::GameObject& root) {
    root.transform.localScale = {kJewelScale, kJewelScale, 1};
    auto& jewel = root.addComponent<Jewel>();
    jewel.effect = effects;
    jewel.Number = popup;
    jewel.NumberSprite = popupLooks;
    root.addComponent<gf::BoxCollider2D>().size = {kJewelHit, kJewelHit};
    // A jewel shows only inside the board: refill jewels come in from its top
    // edge instead of sliding down over the score labels and the time bar.
    auto& clip = root.addComponent<gf::DrawClip>();
    clip.space = board;
    clip.lo = {-0.5f, -0.5f};
    clip.hi = {CellScript::kW - 0.5f, CellScript::kH - 0.5f};
    gf::GameObject& render = make("Render", &root);
    addSprite(render, "");
    addAnimator(render, "jewel");
  });
}

// Level intro: the banner, and the number with its tens and units digits.
std::vector<gf::TemplateRef> introTemplates() {
  return {
      gf::makeTemplate("LevelBanner",
                       [](gf::GameObject& root) {
                         root.transform.localPosition = {0, 1.1f, kIntroZ};
                         addSprite(root, "ui/level_banner");
                         menukit::caption(root, gf::tr("LEVEL"), {0, 0.04f, -0.01f}, 0.9f, 3.1f);
                         addAnimator(root, "intro_banner");
                       }),
      gf::makeTemplate("LevelNumber",
                       [](gf::GameObject& root) {
                         root.transform.localPosition = {0, -0.4f, kIntroZ};
                         addAnimator(root, "intro_number");
                         addSprite(make("Tens", &root, {-0.42f, 0, 0}), "digit/0");
                         addSprite(make("Units", &root, {0.42f, 0, 0}), "digit/7");
                       }),
  };
}

gf::Ref<gf::TextLabel> label(const char* name, const char* caption, float x, const std::string& text) {
  gf::GameObject& cap = make(name, nullptr, {x, kCaptionY, kLabelZ});
  cap.addComponent<gf::ScreenAnchor>().edge = {0, 1};
  auto& c = cap.addComponent<gf::TextLabel>();
  c.text = gf::tr(caption);
  c.size = 0.26f;
  c.maxWidth = 1.7f;  // between its neighbours
  c.color = {1, 0.86f, 0.4f, 1};
  gf::GameObject& value = make("Value", &cap, {0, kLabelY - kCaptionY, 0});
  auto& v = value.addComponent<gf::TextLabel>();
  v.text = text;
  v.size = 0.42f;
  v.color = {1, 1, 1, 1};
  return &v;
}

}  // namespace

void buildPlayBoard(PlaySceneParts& parts) {
  // A board handed in by a tool applies to this scene only.
  BoardOverride::takeUp();

  const auto obstacles = obstacleTemplates();
  const auto effects = effectSlots();
  const auto starLook = starLookTemplate();

  gf::GameObject& screen = make("Screen");
  auto& loader = screen.addComponent<MapLoader>();
  auto& spawn = screen.addComponent<JewelSpawn>();
  auto& process = screen.addComponent<Process>();
  process.setEnabled(false);  // the level start enables the settle loop
  process.star = starLook;
  process.stareff = flyingStarTemplate();

  gf::GameObject& background = make("BackGround", nullptr, {0, 0, kBackgroundZ});
  loader.BackGround = &addSprite(background, "bg/world1");
  loader.BackGround->mirrorFill = true;
  loader.BackGroundSprite = sprites("bg/world", 1, 3);
  loader.numbersprite = sprites("digit/", 0, 9);
  loader.lv = introTemplates();
  loader.TextMenu = {label("ScoreLabel", gf::trLater("SCORE"), -0.45f, "0"),
                     label("BestLabel", gf::trLater("BEST"), 1.45f, "0"),
                     label("LevelLabel", gf::trLater("LEVEL"), -2.3f, "1")};

  gf::GameObject& board = make("Board", nullptr, {kBoardStartX, kBoardY, 0});
  board.transform.localScale = {kBoardScale, kBoardScale, 1};
  auto& grid = board.addComponent<CellScript>();
  grid.parent = &board;
  grid.CellPrefab = cellTemplate(obstacles);
  grid.CellEffect = obstacles;

  spawn.parent = &board;
  spawn.JewelPrefab = jewelTemplate(effects, popupTemplate(), board.ref());
  spawn.JewelSprites = sprites("jewel/", 0, 6);
  spawn.clock = effectTemplate("ClockLook", "look/clock", "clock_tick");
  spawn.star = starLook;

  parts.screen = &screen;
  parts.board = &board;
}
