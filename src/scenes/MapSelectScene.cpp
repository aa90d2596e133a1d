// The level map of one world: 99 level buttons on five pages of 4 x 5, the
// page dots, the world's title and background, the back button.
#include "scenes/MapSelectScene.hpp"

#include <algorithm>

#include "platform/Animation.hpp"
#include "platform/Translate.hpp"
#include "progress/ContinueMark.hpp"
#include "progress/FocusRing.hpp"
#include "progress/GroupMove.hpp"
#include "progress/SelectMapTouch.hpp"
#include "progress/WorldData.hpp"
#include "progress/level.hpp"
#include "scenes/MenuKit.hpp"

namespace {
using namespace menukit;

constexpr int kPages = 5;
// Pages stand 5.5 units apart inside a holder scaled up to fill the screen;
// each page's 4 columns (x = -1..2) are centred by the page's own offset.
constexpr float kPagesScale = 1.4f;
constexpr float kColumnsCentre = -0.5f;

gf::TemplateRef levelTemplate() {
  return gf::makeTemplate("level1", [](gf::GameObject& root) {
    sprite(root, "ui/level");
    root.addComponent<gf::BoxCollider2D>().size = {0.9f, 0.9f};
    auto& anim = root.addComponent<gf::Animator>();
    anim.setController("button_press");
    anim.enabled = false;
    auto& lv = root.addComponent<level>();
    gf::GameObject& star = node("star", &root, {0, -0.43f, -0.05f});
    sprite(star, "ui/level_stars_0", 1);
    label(node("label", &root, {0, 0.06f, -0.05f}), "", 0.4f);
    // "Continue" over the star row of the button whose game waits.
    gf::GameObject& again = node("Continue", &root, {0, -0.3f, -0.08f});
    label(again, gf::tr("Continue"), 0.19f, kGold).maxWidth = 0.95f;
    again.addComponent<ContinueMark>().mode = 1;
    lv.star = &star;
    lv.mapsprite = {gf::Sprites::get("ui/level"), gf::Sprites::get("ui/level_locked")};
    for (int n = 0; n < 4; ++n)
      lv.starSprite.push_back(gf::Sprites::get("ui/level_stars_" + std::to_string(n)));
  });
}

}  // namespace

void buildMapSelectScene() {
  const std::string world = std::to_string(std::clamp(WorldData::world, 0, 2) + 1);
  gf::GameObject& bg = node("bg", nullptr, {0, 0, 10});
  backdrop(bg, "bg/world" + world);
  // Right of centre, clear of the back button.
  gf::GameObject& title = node("title", nullptr, {0.3f, 4.95f, 0}, 0.72f);
  sprite(title, "ui/world" + world + "_title");
  worldTitle(title);

  gf::GameObject& back = node("btn_back", nullptr, {-2.75f, 5.3f, -2});
  anchor(back, {-1, 1});
  sprite(back, "ui/back");
  back.addComponent<gf::CircleCollider2D>().radius = 0.45f;
  auto& anim = back.addComponent<gf::Animator>();
  anim.setController("button_press");
  anim.enabled = false;

  gf::GameObject& maps = node("maps", nullptr, {0, 3.3f, 0}, kPagesScale);
  gf::GameObject& holder = node("worldparent", &maps, {0, 0.09f, -1});
  holder.addComponent<GroupMove>();
  auto& data = node("WorldData", nullptr, {}).addComponent<WorldData>();
  data.levelprefeb = levelTemplate();
  for (int g = 0; g < kPages; ++g)
    data.groupparent.push_back(
        &node("group" + std::to_string(g), &holder, {5.5f * g + kColumnsCentre, 0, 0}));

  auto& touch = node("SelectMapTouch", nullptr, {}).addComponent<SelectMapTouch>();
  touch.worldparent = &holder;
  for (int g = 0; g < kPages; ++g) {
    gf::GameObject& dot = node("dot" + std::to_string(g), nullptr, {-1.4f + 0.7f * g, -4.55f, 0}, 1.5f);
    anchor(dot, {0, -1});
    sprite(dot, "ui/dot_off");
    touch.botButton.push_back(&dot);
  }
  touch.botButtonSprite = {gf::Sprites::get("ui/dot_off"), gf::Sprites::get("ui/dot_on")};

  // Keys and controllers: the levels of the page in view, then the back
  // button; left and right past the page's edge turn the page.
  auto& focus = touch.gameObject().addComponent<FocusRing>();
  focus.look = "fx/cursor_light";  // the page lies over the light sky
  focus.buttons = [pages = data.groupparent, b = gf::ObjRef(&back)] {
    std::vector<gf::ObjRef> list;
    const int g = SelectMapTouch::GroupIndex;
    if (g >= 0 && g < static_cast<int>(pages.size()) && pages[g])
      for (gf::GameObject* lv : pages[g]->children()) list.push_back(lv);
    list.push_back(b);
    return FocusRing::usable(list);
  };
  const gf::Ref<SelectMapTouch> t = &touch;
  focus.press = [t](gf::GameObject& b) {
    if (SelectMapTouch* st = t.get()) st->ClickProcess(&b);
  };
  focus.beyond = [t](gf::Key k) {
    if (SelectMapTouch* st = t.get(); st != nullptr && (k == gf::Key::Left || k == gf::Key::Right))
      st->AskTurn(k == gf::Key::Right ? 1 : -1);
  };
}
