// World selection: three world pages side by side (one in view), their page
// dots and title, the back button; the progress list is loaded here.
#include "scenes/WorldSelectScene.hpp"

#include <algorithm>

#include "platform/Animation.hpp"
#include "platform/Translate.hpp"
#include "progress/DataLoader.hpp"
#include "progress/FocusRing.hpp"
#include "progress/WorldMove.hpp"
#include "progress/WorldTouch.hpp"
#include "progress/tweens.hpp"
#include "scenes/MenuKit.hpp"

namespace {
using namespace menukit;

// The pages stand 5 units apart inside a holder scaled up to fill the screen.
constexpr float kPagesScale = 1.2f;
constexpr gf::Vec2 kCardHit{4.0f, 4.6f};

gf::GameObject& backButton(const char* name) {
  gf::GameObject& back = node(name, nullptr, {-2.75f, 5.3f, -1});
  anchor(back, {-1, 1});
  sprite(back, "ui/back");
  back.addComponent<gf::CircleCollider2D>().radius = 0.45f;
  auto& anim = back.addComponent<gf::Animator>();
  anim.setController("button_press");
  // The controller is set but switched off, so the press animation does not run when the scene
  // opens.
  anim.enabled = false;
  return back;
}

}  // namespace

void buildWorldSelectScene() {
  gf::GameObject& bg = node("bg", nullptr, {0, 0, 10});
  backdrop(bg, "bg/home").color = {0.7f, 0.7f, 0.8f, 1};  // dimmed: the world cards stand out

  gf::GameObject& titleGroup = node("titleGroup", nullptr, {0, 4.35f, 0}, 0.92f);
  titleGroup.addComponent<tweens>().buttonTween = tweens::Tweenbuttons::bringToDown;
  gf::GameObject& title = node("title", &titleGroup, {});
  sprite(title, "ui/world1_title");
  worldTitle(title);

  backButton("back");

  gf::GameObject& pages = node("worlds", nullptr, {0, 0.55f, 0}, kPagesScale);
  gf::GameObject& holder = node("worldparent", &pages, {0, -0.8f, 0});
  holder.addComponent<WorldMove>();
  std::vector<gf::ObjRef> cards;
  // w counts from 0 while object names, sprites and captions count from 1: w = 2 builds "World3"
  // two page widths right of the first card.
  for (int w = 0; w < 3; ++w) {
    const std::string n = std::to_string(w + 1);
    gf::GameObject& card =
        button("World" + n, &holder, {WorldTouch::kPageWidth * w, 0, 0}, "ui/world" + n, kCardHit);
    sprite(node("lock", &card, {0, 0, -0.1f}), "ui/world_lock", 1);
    label(node("count", &card, {0, -1.77f, -0.1f}), "", 0.34f);
    caption(card, gf::trf("WORLD {n}", w + 1), {0, 1.88f, -0.2f}, 0.6f, 3.5f);
    cards.push_back(&card);
  }

  auto& loader = node("DataLoader", nullptr, {}).addComponent<DataLoader>();
  // The order matters: a card's place in this list is also the world index that the focus code
  // below looks up.
  loader.worlds = cards;

  auto& touch = node("WorldTouch", nullptr, {}).addComponent<WorldTouch>();
  touch.worldparent = &holder;
  touch.title = &title;
  // Dots and title sprites are added in the same pass, so entry w of both lists belongs to world w
  // + 1. The dots stand at x = -0.7, 0 and 0.7.
  for (int w = 0; w < 3; ++w) {
    gf::GameObject& dot = node("dot" + std::to_string(w), nullptr, {-0.7f + 0.7f * w, -4.75f, 0}, 1.5f);
    anchor(dot, {0, -1});
    sprite(dot, "ui/dot_off");
    touch.botButton.push_back(&dot);
    touch.titlesprite.push_back(gf::Sprites::get("ui/world" + std::to_string(w + 1) + "_title"));
  }
  touch.botButtonSprite = {gf::Sprites::get("ui/dot_off"), gf::Sprites::get("ui/dot_on")};

  // Keys and controllers: the world in view and the back button; left and
  // right turn the page.
  auto& focus = touch.gameObject().addComponent<FocusRing>();
  // cards is captured by value because the local vector is gone once this function returns. The
  // list is built anew on each call, so it follows the page in view.
  focus.buttons = [cards] {
    std::vector<gf::ObjRef> list;
    // WorldIndex is static and not reset here; the clamp keeps the lookup in range, so 3 gives the
    // last card and -1 the first.
    const int w = std::clamp(WorldTouch::WorldIndex, 0, static_cast<int>(cards.size()) - 1);
    list.push_back(cards[w]);
    list.push_back(gf::find("back"));
    return FocusRing::usable(list);
  };
  // The callbacks hold a reference and check it on each call, so a key press after WorldTouch is
  // destroyed does nothing.
  const gf::Ref<WorldTouch> t = &touch;
  focus.press = [t](gf::GameObject& b) {
    if (WorldTouch* wt = t.get()) wt->ClickProcess(&b);
  };
  focus.beyond = [t](gf::Key k) {
    if (WorldTouch* wt = t.get(); wt != nullptr && (k == gf::Key::Left || k == gf::Key::Right))
      wt->AskTurn(k == gf::Key::Right ? 1 : -1);
  };
}
