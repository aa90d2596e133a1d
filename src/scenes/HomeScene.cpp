// The home menu: title, "Arcade" and "classic" sliding in along their paths,
// the row of small buttons (music, sound, social request, store page), and the
// music and sound-effect players that stay for the whole run.
#include "scenes/HomeScene.hpp"

#include <algorithm>

#include "platform/Animation.hpp"
#include "platform/Audio.hpp"
#include "platform/Translate.hpp"
#include "platform/Tween.hpp"
#include "platform/UiButton.hpp"
#include "progress/ButtonPress.hpp"
#include "progress/ContinueMark.hpp"
#include "progress/FocusRing.hpp"
#include "progress/Home.hpp"
#include "progress/Menumove.hpp"
#include "progress/Music.hpp"
#include "progress/Pathadvance.hpp"
#include "progress/Pathclassic.hpp"
#include "progress/Rotate.hpp"
#include "progress/Screenresuluton.hpp"
#include "progress/Sound.hpp"
#include "progress/tweens.hpp"
#include "scenes/MenuKit.hpp"

namespace {
using namespace menukit;

// The last point of each button's path below, so changing one of these moves the spot where the
// slide ends.
constexpr gf::Vec3 kArcadePos{0, 0.7f, 0};
constexpr gf::Vec3 kClassicPos{0, -1.05f, 0};
constexpr gf::Vec2 kPillHit{4.2f, 1.15f};
// In the button's local units: at scale 0.95 the width 1.1 covers 1.045, and with the row's
// buttons 1.6 apart neighbouring hit areas never overlap. The height of 1.4 reaches 0.7 down,
// which takes in the caption at -0.56.
constexpr gf::Vec2 kSmallHit{1.1f, 1.4f};

void buildAudio() {
  gf::GameObject& music = node("Music", nullptr, {});
  auto& src = music.addComponent<gf::AudioSource>();
  src.loop = true;
  auto& player = music.addComponent<Music>();
  player.clips = {gf::Audio::clip("music/home"), gf::Audio::clip("music/play")};

  gf::GameObject& sound = node("Sound", nullptr, {});
  sound.addComponent<gf::AudioSource>();
  sound.addComponent<Sound>().loadClips();
}

// The slide moves the group, while the breathing and the spinning glow each work on a child. No
// two of them share an object, so none overwrites another's transform.
gf::GameObject& buildTitle() {
  gf::GameObject& group = node("titleGroup", nullptr, {0, 3.75f, 1}, 0.92f);
  group.addComponent<tweens>().buttonTween = tweens::Tweenbuttons::bringToTop;
  gf::GameObject& title = node("title", &group, {});
  sprite(title, "ui/title", 1);
  title.addComponent<gf::Animator>().setController("title_breathe");
  gf::GameObject& glow = node("titleGlow", &group, {2.45f, 1.05f, 0.1f}, 2.2f);
  sprite(glow, "look/star_glow");
  glow.addComponent<Rotate>().speed = 40;
  return group;
}

}  // namespace

void buildHomeScene() {
  buildAudio();

  // The background grows with a taller screen's height; Screenresuluton then
  // fits its width to the screen's shape, and mirrored copies fill what is left.
  const float tall =
      std::max(1.0f, (gf::Screen::visible().hi.y - gf::Screen::visible().lo.y) / gf::Screen::kHeight);
  gf::GameObject& bg = node("bg", nullptr, {0, 0, 10});
  // Only x carries the extra kBaseRatio, and bgArt divides it out again, so the picture starts
  // undistorted. With a visible height 1.2 times kHeight, tall is 1.2 and the art's net scale is
  // 1.2 by 1.2. A screen shorter than the layout keeps tall at 1.
  bg.transform.localScale = {Screenresuluton::kBaseRatio * tall, tall, 1};
  gf::GameObject& art = node("bgArt", &bg, {});
  art.transform.localScale = {1 / Screenresuluton::kBaseRatio, 1, 1};
  backdrop(art, "bg/home");
  node("Screen", nullptr, {}).addComponent<Screenresuluton>().cube = &bg;

  buildTitle();

  // "Arcade" and "classic" swing in from either side.
  gf::Tween::definePath(Pathadvance::kPath, {{-7, 1.6f, 0}, {-2.2f, 0.95f, 0}, kArcadePos});
  gf::Tween::definePath(Pathclassic::kPath, {{7, -1.9f, 0}, {2.2f, -1.3f, 0}, kClassicPos});
  // Starts on the first point of its path, so the slide begins without a jump. At x = -7 the pill
  // lies wholly outside the 6.74 wide layout; "classic" mirrors this on the right.
  gf::GameObject& arcade = button("Arcade", nullptr, {-7, 1.6f, 0}, "ui/btn_arcade", kPillHit, 0.95f);
  arcade.addComponent<Pathadvance>();
  caption(arcade, gf::tr("ARCADE"), {0.42f, 0.04f, -0.01f}, 0.72f, 2.7f);
  gf::GameObject& classic = button("classic", nullptr, {7, -1.9f, 0}, "ui/btn_classic", kPillHit, 0.95f);
  classic.addComponent<Pathclassic>();
  caption(classic, gf::tr("CLASSIC"), {0.42f, 0.04f, -0.01f}, 0.72f, 2.7f);
  // A child of the button, so the mark travels along with the slide. Mode 0 is classic.
  gf::GameObject& again = node("Continue", &classic, {0, -0.55f, -0.05f});
  label(again, gf::tr("Continue"), 0.3f, kGold).maxWidth = 4.2f;
  again.addComponent<ContinueMark>().mode = 0;

  // Two nodes on purpose: the anchor holds bottomEdge to the screen's edge while the tween moves
  // the row inside it, so the two never set the same position.
  gf::GameObject& bottom = anchor(node("bottomEdge", nullptr, {}), {0, -1});
  gf::GameObject& row = node("bottomRow", &bottom, {0, -3.85f, 0});
  row.addComponent<tweens>().buttonTween = tweens::Tweenbuttons::bringToDown;
  gf::GameObject& music = button("music", &row, {-2.4f, 0, 0}, "ui/btn_music_on", kSmallHit, 0.95f);
  gf::GameObject& sound = button("sound", &row, {-0.8f, 0, 0}, "ui/btn_sound_on", kSmallHit, 0.95f);
  gf::GameObject& facebook = button("Facebook", &row, {0.8f, 0, 0}, "ui/btn_facebook", kSmallHit, 0.95f);
  gf::GameObject& rate = button("rate", &row, {2.4f, 0, 0}, "ui/btn_rate", kSmallHit, 0.95f);
  const std::pair<gf::GameObject*, const char*> words[] = {{&music, gf::trLater("MUSIC")},
                                                           {&sound, gf::trLater("SOUND")},
                                                           {&facebook, gf::trLater("INVITE")},
                                                           {&rate, gf::trLater("RATE")}};
  // The width limit of 1.5 becomes 1.425 at the button's scale, less than the 1.6 between buttons,
  // so a long translated word shrinks before it meets its neighbour.
  for (const auto& [b, word] : words) caption(*b, gf::tr(word), {0, -0.56f, -0.01f}, 0.27f, 1.5f);

  auto& menu = node("Menu", nullptr, {}).addComponent<Menumove>();
  menu.Movebutton = {&sound, &facebook, &music, &rate, &arcade, &classic, &rate};
  // The sprites keep this order in ButtonSprite, so a name's place here is its index:
  // "ui/btn_music_off" is 5. Inserting a name shifts those after it.
  for (const char* n :
       {"ui/btn_sound_on", "ui/btn_sound_off", "ui/btn_sound_on_pressed", "ui/btn_sound_off_pressed",
        "ui/btn_music_on", "ui/btn_music_off", "ui/btn_music_on_pressed", "ui/btn_music_off_pressed",
        "ui/btn_arcade", "ui/btn_arcade_pressed", "ui/btn_classic", "ui/btn_classic_pressed", "ui/btn_rate"})
    menu.ButtonSprite.push_back(gf::Sprites::get(n));
  menu.bg = &bg;

  // Keys and controllers: the big buttons, then the bottom row, then the
  // service buttons the scene's service objects bring.
  auto& focus = menu.gameObject().addComponent<FocusRing>();
  const std::vector<gf::ObjRef> order = {&arcade, &classic, &music, &sound, &facebook, &rate};
  // The list is put together again on each call, because the service objects are placed only after
  // this builder returns; a search made here and now would miss them. A button that is not found
  // is left out.
  focus.buttons = [order] {
    std::vector<gf::ObjRef> all = order;
    for (const char* n : {"leaderboard", "Connect"})  // the sign-in strip's button, not the strip
      if (gf::GameObject* o = gf::find(n)) all.push_back(o);
    return FocusRing::usable(all);
  };
  // Service buttons carry a UiButton and answer through onClick; the scene's own buttons have none
  // and go by object name, so renaming one changes what ButtonPress receives. The Ref lets a press
  // do nothing once the Menumove is gone.
  focus.press = [m = gf::Ref<Menumove>(&menu)](gf::GameObject& b) {
    if (auto* ui = b.getComponent<gf::UiButton>()) {
      if (ui->onClick) ui->onClick();
    } else if (Menumove* mm = m.get()) {
      ButtonPress::click(*mm, b.name());
    }
  };

  auto& home = node("Home", nullptr, {}).addComponent<Home>();
  home.HomeScreen = &row;
}
